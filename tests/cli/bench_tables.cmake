# The four benchmark circuits of bench/circuits, run as bench/compare-ngspice runs them: every
# table must stay byte for byte what the program wrote before its speed-ups (their SHA-256
# recorded from that build). Any change of a number's text, of a row or of the solver's
# arithmetic shows here.
set(expected
  rc_ladder50 50dac181c4742f35822849869eb548d4691e0595081a435759824cbae9d343ac
  bridge d8907bfbe1dcec391602c74e4d672d9fd6502e1059e304fd563efa2c073f76b7
  cmos_chain10 6b356804ca34a4fb84f817315248f0e08988a87c078e902f7bce0a873c75cc79
  rc_ladder148 27add5447a8c0cc7c2de9f07ecb3a30ebed2980c2614e1e3e313a48632485d99)

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(failures "")
list(LENGTH expected count)
math(EXPR last "${count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET expected ${i} name)
  list(GET expected ${j} sum)
  file(COPY ${SRC}/bench/circuits/${name}.net DESTINATION ${WORK})
  execute_process(COMMAND ${VORN} --batch ${name}.net --set CBcmos=0
                  WORKING_DIRECTORY ${WORK}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT EXISTS ${WORK}/${name}.tab)
    message(FATAL_ERROR "${name}: exit status ${status}\n${out}\n${err}")
  endif()
  file(SHA256 ${WORK}/${name}.tab actual)
  file(SIZE ${WORK}/${name}.tab size)
  if(NOT actual STREQUAL sum)
    string(APPEND failures "${name}.tab (${size} bytes): SHA-256 ${actual}, expected ${sum}\n")
  endif()
  file(REMOVE ${WORK}/${name}.tab)  # up to 270 MB each
endforeach()
if(failures)
  message(FATAL_ERROR "tables differ from the recorded ones:\n${failures}")
endif()
