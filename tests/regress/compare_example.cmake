# Compares the table of one example with its reference, made here: the closed-form
# generator (-DEXACT=case) or ngspice on the equivalent deck (-DDECK=file.cir). The deck
# writes its vectors to ngspice.ref with wrdata. Without ngspice the comparison is skipped.
# -DCOMPARE -DWORK -DNAME -DCOLUMNS -DABS -DREL -DFROM -DTIME_TOL [-DGENERATOR -DEXACT | -DDECK]
# [-DPERIOD=level -DPERIOD_TOOL=vorn_period: the periods are compared instead]
set(tab ${WORK}/${NAME}.tab)
if(DEFINED EXACT AND NOT EXACT STREQUAL "")
  set(ref ${WORK}/${NAME}.exact)
  execute_process(COMMAND ${GENERATOR} ${EXACT} ${tab} ${ref}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NAME}: reference generator failed (${rc})\n${out}${err}")
  endif()
else()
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
endif()
if(DEFINED PERIOD AND NOT PERIOD STREQUAL "")
  execute_process(COMMAND ${PERIOD_TOOL} ${tab} ${ref} --column ${COLUMNS} --level ${PERIOD}
                          --from ${FROM} --rel ${REL}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${NAME}: period differs from its reference")
  endif()
  return()
endif()
set(args ${tab} ${ref} --columns ${COLUMNS} --abs ${ABS} --rel ${REL})
if(DEFINED FROM AND NOT FROM STREQUAL "")
  list(APPEND args --from ${FROM})
endif()
if(DEFINED TIME_TOL AND NOT TIME_TOL STREQUAL "")
  list(APPEND args --time-tol ${TIME_TOL})
endif()
execute_process(COMMAND ${COMPARE} ${args} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NAME}: table differs from its reference")
endif()
