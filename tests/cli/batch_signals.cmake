# A long batch run stopped from outside once its time loop has begun: SIGINT gives status 130,
# SIGTERM 143. Either way the log ends with the interruption message, the table holds whole
# rows only, one per point up to the message's, and standard error (not a terminal) stays
# empty.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# 60 sections of resistor, diode and capacitor, 2,000,000 points: about half a minute.
include(${CMAKE_CURRENT_LIST_DIR}/diode_ladder.cmake)
write_diode_ladder(${WORK}/long.net 2)

foreach(case "INT;130" "TERM;143")
  list(GET case 0 signal)
  list(GET case 1 expected)
  file(REMOVE ${WORK}/long.tab ${WORK}/out.txt ${WORK}/err.txt)
  # Standard output is read as the run writes it: "Calculando..." shows the loop has begun.
  execute_process(COMMAND sh -c "
      '${VORN}' --batch long.net > out.txt 2> err.txt & pid=$!
      n=0
      until grep -q '^Calculando' out.txt 2>/dev/null; do
        n=$((n + 1)); [ $n -gt 600 ] && break; sleep 0.05
      done
      sleep 0.3
      kill -${signal} $pid
      wait $pid
      echo $? > rc.txt"
    WORKING_DIRECTORY ${WORK} TIMEOUT 120)
  file(READ ${WORK}/rc.txt rc)
  string(STRIP "${rc}" rc)
  file(READ ${WORK}/out.txt out)
  file(READ ${WORK}/err.txt err)
  if(NOT rc EQUAL expected)
    message(FATAL_ERROR "SIG${signal}: status ${rc}, expected ${expected}\n${out}${err}")
  endif()
  if(NOT err STREQUAL "")
    message(FATAL_ERROR "SIG${signal}: standard error is not a terminal but holds:\n${err}")
  endif()
  if(NOT out MATCHES "\nCalculando\\.\\.\\.\nAnálise interrompida pelo usuário em t=([^ ]+) \\(#([0-9]+)\\)\\. Resultados parciais salvos em long\\.tab\\.\n$")
    message(FATAL_ERROR "SIG${signal}: interruption message missing at the end:\n${out}")
  endif()
  set(t ${CMAKE_MATCH_1})
  set(index ${CMAKE_MATCH_2})

  file(STRINGS ${WORK}/long.tab lines)
  list(LENGTH lines count)
  math(EXPR rows "${count} - 1")
  math(EXPR expectedRows "${index} + 1")
  if(NOT rows EQUAL expectedRows)
    message(FATAL_ERROR "SIG${signal}: ${rows} rows, expected ${expectedRows} (index ${index})")
  endif()
  # Every row: the time and 62 numbers (61 nodes and the current of Vs), no half row.
  list(POP_FRONT lines header)
  foreach(line IN LISTS lines)
    string(REGEX MATCHALL "[^ ]+" fields "${line}")
    list(LENGTH fields n)
    if(NOT n EQUAL 63 OR NOT line MATCHES "^[-+.e0-9][-+.e0-9 ]*[0-9]$")
      message(FATAL_ERROR "SIG${signal}: a row that is not whole: [${line}]")
    endif()
  endforeach()
  list(GET lines -1 last)
  string(REGEX MATCH "^[^ ]+" lastTime "${last}")
  if(NOT lastTime STREQUAL t)
    message(FATAL_ERROR "SIG${signal}: last row at t=${lastTime}, message says t=${t}")
  endif()
endforeach()
