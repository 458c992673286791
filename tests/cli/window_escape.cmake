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
    : > rc.txt; : > ms.txt
    '${VORN}' long t > out.txt 2> err.txt & pid=$!
    calculating() { grep -q '^Calculando' out.txt; }
    # In its time loop the main window's title shows the share done: \"VORN - n%\".
    wait_for 120 calculating && wait_for 120 shown 'VORN - [0-9]+%' && window=$found &&
      step \"running, main window $window\"
    '${XDOTOOL}' windowfocus --sync $window
    start=$(date +%s%N)
    '${XDOTOOL}' key Escape
    wait $pid
    echo $? > rc.txt
    echo $(( ($(date +%s%N) - start) / 1000000 )) > ms.txt
    end_display"
  WORKING_DIRECTORY ${WORK} TIMEOUT 900)
file(READ ${WORK}/rc.txt rc)
string(STRIP "${rc}" rc)
file(READ ${WORK}/ms.txt ms)
string(STRIP "${ms}" ms)
file(READ ${WORK}/out.txt out)
set(report "")
virtual_display_report(report ${WORK})
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "status ${rc}, expected 1\n${out}${report}")
endif()
if(NOT out MATCHES "\nAnálise interrompida pelo usuário em t=[^ ]+ \\(#[0-9]+\\)\\. Resultados parciais salvos em long\\.tab\\.\n$")
  message(FATAL_ERROR "interruption line missing at the end:\n${out}${report}")
endif()
# Esc stopped the run early, not near its end at 2 s (a run that went on to its end would
# take about half a minute): a guard by the simulated time, which a loaded machine does not
# change.
string(REGEX MATCH "interrompida pelo usuário em t=([^ ]+) " stop "${out}")
set(t "${CMAKE_MATCH_1}")
if(NOT t LESS 1)
  message(FATAL_ERROR "the run stopped at t=${t}, not in its first second\n${out}")
endif()
message(STATUS "stopped at t=${t} s, ${ms} ms after Esc")
