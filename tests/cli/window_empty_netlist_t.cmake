# vorn "" t: an empty first argument is a netlist name, read as ".net". The run logs the
# not-found message and the program ends by itself with status 1 (#15: it never ran and
# never ended). The same holds in batch mode.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND ${VORN} "" t
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 60)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "window: status ${rc}, expected 1\n${out}${err}")
endif()
string(FIND "${out}" "\nArquivo .net inexistente.\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "window: not-found message missing:\n${out}")
endif()

execute_process(COMMAND ${VORN} --batch ""
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 60)
if(NOT rc EQUAL 1 OR NOT out STREQUAL "\nArquivo .net inexistente.\n")
  message(FATAL_ERROR "batch: status ${rc}, expected 1\n[${out}]${err}")
endif()
