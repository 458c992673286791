# Compares the operating point and DC sweep tables of one case with ngspice's "op" and "dc"
# of the equivalent deck, which writes them to ngspice.op and ngspice.ref with wrdata.
# Without ngspice the comparison is skipped.
# -DCOMPARE -DWORK -DNAME -DDECK -DCOLUMNS -DOPCOLUMNS
find_program(NGSPICE_EXE ngspice)
if(NOT NGSPICE_EXE)
  message("ngspice não encontrado: comparação de ${NAME} com ngspice pulada")
  return()
endif()
file(REMOVE ${WORK}/ngspice.ref ${WORK}/ngspice.op)
file(COPY ${DECK} DESTINATION ${WORK})
get_filename_component(deckName ${DECK} NAME)
execute_process(COMMAND ${NGSPICE_EXE} -b ${deckName}
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 300)
file(WRITE ${WORK}/ngspice.log "${out}${err}")
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/ngspice.ref OR NOT EXISTS ${WORK}/ngspice.op)
  message(FATAL_ERROR "${NAME}: ngspice failed (${rc})\n${out}${err}")
endif()
execute_process(COMMAND ${COMPARE} ${WORK}/${NAME}.op.tab ${WORK}/ngspice.op
  --columns ${OPCOLUMNS} --op RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NAME}: operating point differs from its reference")
endif()
execute_process(COMMAND ${COMPARE} ${WORK}/${NAME}.dc.tab ${WORK}/ngspice.ref
  --columns ${COLUMNS} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NAME}: DC sweep differs from its reference")
endif()
