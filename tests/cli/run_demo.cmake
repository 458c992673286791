# The demo netlist runs to the success line with status 0, in batch mode (with its PNG) and
# in window mode with "t"; its table is written beside the netlist.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${SRC}/examples/demo.net DESTINATION ${WORK})
set(ENV{QT_QPA_PLATFORM} offscreen)

execute_process(COMMAND ${VORN} --batch demo --png demo.png
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 120)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\nTerminado com sucesso em [0-9]+ s\\. Resultados salvos em demo\\.tab\\.\n")
  message(FATAL_ERROR "batch: status ${rc}\n${out}${err}")
endif()
if(NOT EXISTS ${WORK}/demo.tab OR NOT EXISTS ${WORK}/demo.png)
  message(FATAL_ERROR "batch: demo.tab or demo.png missing")
endif()

file(REMOVE ${WORK}/demo.tab)
execute_process(COMMAND ${VORN} demo t
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 120)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\nTerminado com sucesso em [0-9]+ s\\. Resultados salvos em demo\\.tab\\.\n")
  message(FATAL_ERROR "window with t: status ${rc}\n${out}${err}")
endif()
if(NOT EXISTS ${WORK}/demo.tab)
  message(FATAL_ERROR "window with t: demo.tab missing")
endif()
