# #32: the textbook astable in batch mode runs with the defaults, its log telling each
# junction limiting tried and how it went; with --set CBoutrosauxilios=0 it ends, status 1,
# at the first point where gmin stepping gives up, as it always did.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{QT_QPA_PLATFORM} offscreen)
file(COPY ${SRC}/examples/multivibrador_classico.net DESTINATION ${WORK})
execute_process(COMMAND ${VORN} --batch multivibrador_classico.net
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 120)
if(NOT rc EQUAL 0 OR NOT out MATCHES "Terminado com sucesso em [0-9]+ s\\.")
  message(FATAL_ERROR "defaults: status ${rc}\n${out}${err}")
endif()
foreach(line
    "Tentando limitação das tensões de junção em t=9.7e-05 \\(#97\\)\\.\n"
    "A limitação das tensões de junção convergiu em t=9.7e-05 \\(#97\\)\\.\n"
    "Usos da limitação de junções: [0-9]+\nTerminado com sucesso")
  if(NOT out MATCHES "${line}")
    message(FATAL_ERROR "defaults: no line ${line}\n${out}")
  endif()
endforeach()
execute_process(COMMAND ${VORN} --batch multivibrador_classico.net --set CBoutrosauxilios=0
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 120)
if(NOT rc EQUAL 1 OR NOT out MATCHES "Não convergiu em t=9.7e-05 \\(#97\\), usando gmin=[^\n]*\n$"
   OR out MATCHES "Tentando")
  message(FATAL_ERROR "unchecked: status ${rc}\n${out}${err}")
endif()
