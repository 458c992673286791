# Runs one netlist with ".OP" and ".DC" in batch mode from a fresh scratch folder: status 0,
# the success lines of both tables, and the tables there.
# -DVORN -DNETLIST=<path> -DWORK -DNAME [-DSETS=CONTROL=VALUE;...]
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY_FILE ${NETLIST} ${WORK}/${NAME}.net)
set(ENV{QT_QPA_PLATFORM} offscreen)
set(args --batch ${NAME}.net)
foreach(s IN LISTS SETS)
  list(APPEND args --set ${s})
endforeach()
execute_process(COMMAND ${VORN} ${args}
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 300)
file(WRITE ${WORK}/${NAME}.log "${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NAME}: status ${rc}\n${out}${err}")
endif()
foreach(kind op dc)
  if(NOT out MATCHES "Terminado com sucesso em [0-9]+ s\\. Resultados salvos em ${NAME}\\.${kind}\\.tab\\.")
    message(FATAL_ERROR "${NAME}: no success line for ${NAME}.${kind}.tab\n${out}")
  endif()
endforeach()
