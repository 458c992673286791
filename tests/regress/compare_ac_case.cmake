# Compares the frequency table of one case with ngspice's ".ac" of the equivalent deck,
# which writes its vectors (dB and degrees) to ngspice.ref with wrdata. Without ngspice the
# comparison is skipped.
# -DCOMPARE -DWORK -DNAME -DDECK -DCOLUMNS -DDB -DDEG
find_program(NGSPICE_EXE ngspice)
if(NOT NGSPICE_EXE)
  message("ngspice não encontrado: comparação de ${NAME} com ngspice pulada")
  return()
endif()
set(ref ${WORK}/ngspice.ref)
file(REMOVE ${ref})
file(COPY ${DECK} DESTINATION ${WORK})
get_filename_component(deckName ${DECK} NAME)
execute_process(COMMAND ${NGSPICE_EXE} -b ${deckName}
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 300)
file(WRITE ${WORK}/ngspice.log "${out}${err}")
if(NOT rc EQUAL 0 OR NOT EXISTS ${ref})
  message(FATAL_ERROR "${NAME}: ngspice failed (${rc})\n${out}${err}")
endif()
execute_process(COMMAND ${COMPARE} ${WORK}/${NAME}.ac.tab ${ref} --columns ${COLUMNS}
  --db ${DB} --deg ${DEG} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NAME}: frequency table differs from its reference")
endif()
