# With standard error on a terminal (a pseudo-terminal made by script(1)), batch mode keeps
# one progress line there: redrawn in place, at most ten times a second, erased at the end.
# The log on standard output is the same as without a terminal. Passes with a note when
# script(1) is not installed.
find_program(SCRIPT script)
if(NOT SCRIPT)
  message(STATUS "script(1) not installed: nothing to try")
  return()
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# About a second: 60 sections of resistor, diode and capacitor, 50,000 points.
include(${CMAKE_CURRENT_LIST_DIR}/diode_ladder.cmake)
write_diode_ladder(${WORK}/short.net 0.05)

execute_process(COMMAND ${VORN} --batch short.net
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE plain ERROR_VARIABLE err
  TIMEOUT 120)
if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
  message(FATAL_ERROR "without a terminal: status ${rc}, standard error [${err}]")
endif()

execute_process(COMMAND ${SCRIPT} -qec "'${VORN}' --batch short.net > out.txt; echo $? > rc.txt" terminal.txt
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE src OUTPUT_QUIET ERROR_QUIET TIMEOUT 120)
file(READ ${WORK}/rc.txt rc)
string(STRIP "${rc}" rc)
file(READ ${WORK}/out.txt out)
file(READ ${WORK}/terminal.txt terminal)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "on a terminal: status ${rc}\n${out}")
endif()
string(REGEX MATCH "Terminado com sucesso em ([0-9]+) s" done "${out}")
set(seconds ${CMAKE_MATCH_1})
# The log differs only in the elapsed seconds of the last line.
string(REGEX REPLACE "em [0-9]+ s\\." "em N s." out "${out}")
string(REGEX REPLACE "em [0-9]+ s\\." "em N s." plain "${plain}")
if(NOT out STREQUAL plain)
  message(FATAL_ERROR "the log on a terminal differs:\n${out}\n---\n${plain}")
endif()
string(ASCII 13 cr)
string(ASCII 27 esc)
string(REGEX MATCHALL "${cr} *[0-9]+%  t = [^ ]+ s de 0\\.05 s  [0-9]+ pontos/s  restante [0-9:?]+" draws "${terminal}")
list(LENGTH draws count)
if(count LESS 2)
  message(FATAL_ERROR "no progress line on the terminal:\n${terminal}")
endif()
string(FIND "${terminal}" "${cr}${esc}[K" erased REVERSE)
list(GET draws -1 lastDraw)
string(FIND "${terminal}" "${lastDraw}" lastAt REVERSE)
if(erased LESS lastAt)
  message(FATAL_ERROR "the progress line is not erased at the end:\n${terminal}")
endif()
# At most ten a second: the run's own report of its duration, in whole seconds of the wall
# clock (so the run took less than one more), bounds the count.
math(EXPR limit "10 * (${seconds} + 1) + 1")
if(count GREATER limit)
  message(FATAL_ERROR "${count} progress lines in at most ${seconds} + 1 s")
endif()
message(STATUS "${count} progress lines drawn in at most ${seconds} + 1 s")
