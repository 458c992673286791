# A netlist with ".AC": batch mode writes its frequency table and, with --png, its Bode plot;
# window mode with "t" runs it too; with both ".TRAN" and ".AC" both tables are written;
# the exit status is 0 only when every analysis asked for succeeded.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${SRC}/examples/bode_rc.net DESTINATION ${WORK})
set(ENV{QT_QPA_PLATFORM} offscreen)

execute_process(COMMAND ${VORN} --batch bode_rc.net --png bode.png
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 120)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\nTerminado com sucesso em [0-9]+ s\\. Resultados salvos em bode_rc\\.ac\\.tab\\.\n")
  message(FATAL_ERROR "batch: status ${rc}\n${out}${err}")
endif()
if(NOT EXISTS ${WORK}/bode_rc.ac.tab OR NOT EXISTS ${WORK}/bode.png OR EXISTS ${WORK}/bode_rc.tab)
  message(FATAL_ERROR "batch: bode_rc.ac.tab or bode.png missing, or a transient table written")
endif()
if(NOT out MATCHES "Gráfico salvo em bode\\.png\\.")
  message(FATAL_ERROR "batch: no graph line\n${out}")
endif()

execute_process(COMMAND ${VORN} bode_rc t
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 120)
if(NOT rc EQUAL 0 OR NOT out MATCHES "Resultados salvos em bode_rc\\.ac\\.tab\\.")
  message(FATAL_ERROR "window with t: status ${rc}\n${out}${err}")
endif()

# Both analyses, each with its table and success line.
file(WRITE ${WORK}/ambos.net "RC\nV1 1 0 SIN(0 1 1000 0 0 0 10)\nR1 1 2 1000\nC1 2 0 1e-7\n.TRAN 1e-3 1e-5 TRAP\n.AC V1 DEC 5 10 1e5\n")
execute_process(COMMAND ${VORN} --batch ambos.net
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 120)
if(NOT rc EQUAL 0 OR NOT out MATCHES "Resultados salvos em ambos\\.tab\\..*Resultados salvos em ambos\\.ac\\.tab\\.")
  message(FATAL_ERROR "both: status ${rc}\n${out}${err}")
endif()

# A transient that succeeds and a frequency analysis that cannot start: status 1.
file(WRITE ${WORK}/falha.net "RC\nV1 1 0 DC 1\nR1 1 2 1000\nC1 2 0 1e-7\n.TRAN 1e-3 1e-5 TRAP\n.AC V9 DEC 5 10 1e5\n")
execute_process(COMMAND ${VORN} --batch falha.net
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 120)
if(NOT rc EQUAL 1 OR NOT out MATCHES "Resultados salvos em falha\\.tab\\." OR NOT out MATCHES "Fonte V9 do comando \\.AC não encontrada\\.")
  message(FATAL_ERROR "failing frequency analysis: status ${rc}\n${out}${err}")
endif()
