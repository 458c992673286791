# On a virtual display (Xvfb), "vorn long t" is stopped by Esc sent to the main window with
# xdotool: the program ends by itself with status 1 and the interruption line on standard
# output. Passes with a note when Xvfb or xdotool is not installed.
include(${CMAKE_CURRENT_LIST_DIR}/virtual_display.cmake)
if(NOT VIRTUAL_DISPLAY_FOUND)
  message(STATUS "Xvfb or xdotool not installed: nothing to try")
  return()
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/diode_ladder.cmake)
write_diode_ladder(${WORK}/long.net 2)

execute_process(COMMAND sh -c "${VIRTUAL_DISPLAY_START}
    '${VORN}' long t > out.txt 2> err.txt & pid=$!
    n=0
    until grep -q '^Calculando' out.txt 2>/dev/null; do
      n=$((n + 1)); [ $n -gt 600 ] && break; sleep 0.05
    done
    sleep 0.5
    window=$('${XDOTOOL}' search --name '^VORN' | head -1)
    '${XDOTOOL}' windowfocus --sync $window
    start=$(date +%s%N)
    '${XDOTOOL}' key Escape
    wait $pid
    echo $? > rc.txt
    echo $(( ($(date +%s%N) - start) / 1000000 )) > ms.txt
    kill $xvfb"
  WORKING_DIRECTORY ${WORK} TIMEOUT 120)
file(READ ${WORK}/rc.txt rc)
string(STRIP "${rc}" rc)
file(READ ${WORK}/ms.txt ms)
string(STRIP "${ms}" ms)
file(READ ${WORK}/out.txt out)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "status ${rc}, expected 1\n${out}")
endif()
if(NOT out MATCHES "\nAnálise interrompida pelo usuário em t=[^ ]+ \\(#[0-9]+\\)\\. Resultados parciais salvos em long\\.tab\\.\n$")
  message(FATAL_ERROR "interruption line missing at the end:\n${out}")
endif()
# A guard against a run that went on to its end (about half a minute), not a measurement.
if(ms GREATER 10000)
  message(FATAL_ERROR "the program ended ${ms} ms after Esc")
endif()
message(STATUS "ended ${ms} ms after Esc")
