# Netlists with ".OP" and ".DC": batch mode writes both tables and, with --png, the node
# voltages against the swept value (a family's outer sweep is not one of the curves); an
# error of the command ends the run with status 1 and no table.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${SRC}/examples/caracteristicas_bipolar.net DESTINATION ${WORK})
set(ENV{QT_QPA_PLATFORM} offscreen)

execute_process(COMMAND ${VORN} --batch caracteristicas_bipolar.net --png familia.png
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 120)
if(NOT rc EQUAL 0 OR NOT out MATCHES "Resultados salvos em caracteristicas_bipolar\\.op\\.tab\\..*Resultados salvos em caracteristicas_bipolar\\.dc\\.tab\\.")
  message(FATAL_ERROR "batch: status ${rc}\n${out}${err}")
endif()
if(NOT EXISTS ${WORK}/familia.png OR NOT out MATCHES "Gráfico salvo em familia\\.png\\.")
  message(FATAL_ERROR "batch: no graph\n${out}")
endif()
if(NOT out MATCHES "Tabela 2: VCE x ic" OR out MATCHES "x IB")
  message(FATAL_ERROR "batch: the graph's curves are not the nodes against VCE\n${out}")
endif()

file(WRITE ${WORK}/erro.net "erro\nV1 1 0 DC 1\nR1 1 0 1000\n.DC V1 0 1 -0.1\n")
execute_process(COMMAND ${VORN} --batch erro.net
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 120)
if(NOT rc EQUAL 1 OR NOT out MATCHES "O passo -0\\.1 do comando \\.DC não leva V1 de 0 a 1\\." OR EXISTS ${WORK}/erro.dc.tab)
  message(FATAL_ERROR "error: status ${rc}\n${out}${err}")
endif()
