# "vorn missing t" in window mode: the run logs the not-found message (echoed on standard
# output because of "t"), and the program ends by itself with status 1.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{QT_QPA_PLATFORM} offscreen)
execute_process(COMMAND ${VORN} missing t
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 60)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "status ${rc}, expected 1\n${out}${err}")
endif()
string(FIND "${out}" "\nArquivo missing.net inexistente.\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "not-found message missing:\n${out}")
endif()
string(FIND "${out}" "VORN - Versão 2.1a de 30/10/2017.\n" at)
if(at EQUAL -1)
  message(FATAL_ERROR "version line missing:\n${out}")
endif()
