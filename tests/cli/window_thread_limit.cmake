# Under a tight limit of virtual memory (ulimit -v) the window mode's run never hangs: Qt's
# painting threads either start (the run ends with its success line, status 0) or their
# refusal ends the program with a line that says why and status 1. Several limits around the
# one where the threads stop fitting, each with a timeout that a hang would reach. Lower
# limits run out of memory while the windows are being made: that too ends with a line and
# status 1, also where it runs out in one of Qt's threads or inside a window's handler.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${SRC}/examples/demo.net DESTINATION ${WORK})
set(ENV{QT_QPA_PLATFORM} offscreen)

# A build with address sanitizing reserves more address space than any such limit allows.
execute_process(COMMAND sh -c "ulimit -v 204800; '${VORN}' --help" RESULT_VARIABLE rc
  OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 0)
  message(STATUS "the program does not start under ulimit -v 204800 (a sanitizer build?): nothing to try")
  return()
endif()

set(threadsRefused 0)
foreach(limit 204800 190000 180000 175000 170000 165000 150000 120000)
  file(REMOVE ${WORK}/demo.tab)
  execute_process(COMMAND sh -c "ulimit -v ${limit}; exec '${VORN}' demo.net t"
    WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
    TIMEOUT 60)
  if(rc EQUAL 0 AND out MATCHES "\nTerminado com sucesso em [0-9]+ s\\. Resultados salvos em demo\\.tab\\.\n")
    continue()
  endif()
  if(rc EQUAL 1 AND out MATCHES "(^|\n)Erro: o sistema não criou uma linha de execução \\(thread\\) pedida para desenhar as janelas \\(memória virtual insuficiente\\?\\)\\. O programa termina\\.\n$")
    math(EXPR threadsRefused "${threadsRefused} + 1")
    continue()
  endif()
  # Too little memory for the program's own tables is reported too.
  if(rc EQUAL 1 AND err MATCHES "vorn: erro inesperado: std::bad_alloc")
    continue()
  endif()
  message(FATAL_ERROR "ulimit -v ${limit}: status ${rc}\n${out}${err}")
endforeach()
message(STATUS "${threadsRefused} of the limits refused a thread and ended with status 1")
