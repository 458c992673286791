# Bad usage ends with status 2 and the usage text on standard error; --help with status 0.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{QT_QPA_PLATFORM} offscreen)
foreach(args
    "--frobnicate"
    "--batch"
    "--batch;a.net;--bogus"
    "--batch;a.net;--set;Enenhum=1"
    "--batch;a.net;--set;CBUIC=2")
  execute_process(COMMAND ${VORN} ${args}
    WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
    TIMEOUT 60)
  if(NOT rc EQUAL 2)
    message(FATAL_ERROR "vorn ${args}: status ${rc}, expected 2\n${out}${err}")
  endif()
  if(NOT err MATCHES "^vorn: ")
    message(FATAL_ERROR "vorn ${args}: no reason on standard error\n${err}")
  endif()
endforeach()
execute_process(COMMAND ${VORN} --help RESULT_VARIABLE rc OUTPUT_VARIABLE out TIMEOUT 60)
if(NOT rc EQUAL 0 OR NOT out MATCHES "vorn --batch NETLIST")
  message(FATAL_ERROR "vorn --help: status ${rc}\n${out}")
endif()
# --help lists the controls of --set with their captions and defaults; an unknown control
# gets the nearest names.
if(NOT out MATCHES "\n  Etempo +Tempo final \\(padrão: 100e-6\\)\n" OR
   NOT out MATCHES "\n  RGmetodo +Método")
  message(FATAL_ERROR "vorn --help lists no controls\n${out}")
endif()
execute_process(COMMAND ${VORN} --batch a.net --set Etmpo=1
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 2 OR NOT err MATCHES "os mais próximos: Etempo")
  message(FATAL_ERROR "vorn --set Etmpo=1: status ${rc}\n${err}")
endif()
