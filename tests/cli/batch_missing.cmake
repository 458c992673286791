# vorn --batch with a netlist that does not exist: the not-found message and status 1.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${VORN} --batch missing
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 60)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "status ${rc}, expected 1\n${out}${err}")
endif()
if(NOT out STREQUAL "\nArquivo missing.net inexistente.\n")
  message(FATAL_ERROR "unexpected log:\n[${out}]")
endif()
