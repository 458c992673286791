# Runs each transient example in batch mode from a scratch copy: exit status 0, the
# success line, and the table beside the netlist.
set(examples divisor_resistivo amplificador_inversor fontes_controladas formas_de_onda)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(name IN LISTS examples)
  file(COPY ${SRC}/examples/${name}.net DESTINATION ${WORK})
  execute_process(COMMAND ${VORN} --batch ${name}.net
                  WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}: exit status ${status}\n${out}\n${err}")
  endif()
  if(NOT out MATCHES "Terminado com sucesso em [0-9]+ s\\. Resultados salvos em ${name}\\.tab\\.")
    message(FATAL_ERROR "${name}: no success line\n${out}")
  endif()
  if(NOT EXISTS ${WORK}/${name}.tab)
    message(FATAL_ERROR "${name}: no table")
  endif()
endforeach()

# The divider's values, as the table writes them.
file(STRINGS ${WORK}/divisor_resistivo.tab lines)
list(LENGTH lines count)
list(GET lines 0 header)
list(GET lines 1 first)
if(NOT count EQUAL 12 OR NOT header STREQUAL "t 1 2 jV1 " OR NOT first STREQUAL "0 10 6.66667 -0.00333333")
  message(FATAL_ERROR "divisor_resistivo.tab: ${count} lines, '${header}', '${first}'")
endif()
