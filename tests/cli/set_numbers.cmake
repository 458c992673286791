# --set reads its numbers as the netlist does: --set Etempo=1m --set Epasso=1u is a run of
# 1 ms in steps of 1 µs (not 1 s in steps of 1 s), a stray text is warned about, and a value
# with no number is bad usage. A window table name that is the .AC table's refuses the run
# before anything is written.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{QT_QPA_PLATFORM} offscreen)
file(WRITE ${WORK}/rc.net "RC\nV1 1 0 SIN(0 1 1k)\nR1 1 2 1k\nC1 2 0 1u\n.AC V1 DEC 10 1 1k\n")

execute_process(COMMAND ${VORN} --batch rc.net --ignore-command --set Etempo=1m
  --set Epasso=1u --set Einterno=2x
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 120)
if(NOT rc EQUAL 0 OR
   NOT out MATCHES "Aviso: \"2x\" em Einterno lido como 2\\." OR
   NOT out MATCHES "Tempo=0\\.001 s, passo=1e-06 s, passos internos=2," OR
   NOT out MATCHES "Total de passos: 2000\\.")
  message(FATAL_ERROR "--set Etempo=1m: status ${rc}\n${out}${err}")
endif()

execute_process(COMMAND ${VORN} --batch rc.net --set Etempo=um
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 120)
if(NOT rc EQUAL 2 OR NOT err MATCHES "valor inválido em --set Etempo=um")
  message(FATAL_ERROR "--set Etempo=um: status ${rc}\n${out}${err}")
endif()

file(REMOVE ${WORK}/rc.ac.tab)
execute_process(COMMAND ${VORN} --batch rc.net --ignore-command --set Etabela=rc.ac.tab
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 120)
if(NOT rc EQUAL 1 OR EXISTS ${WORK}/rc.ac.tab OR NOT out MATCHES
   "A tabela da análise no tempo \\(rc\\.ac\\.tab\\) e a tabela da resposta em frequência \\(rc\\.ac\\.tab\\) seriam o mesmo arquivo: nenhuma análise foi feita\\.")
  message(FATAL_ERROR "--set Etabela=rc.ac.tab: status ${rc}\n${out}${err}")
endif()

execute_process(COMMAND ${VORN} --help RESULT_VARIABLE rc OUTPUT_VARIABLE out TIMEOUT 60)
if(NOT out MATCHES "os números são lidos como os do netlist")
  message(FATAL_ERROR "--help says nothing of --set's numbers\n${out}")
endif()
