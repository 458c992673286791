# On a virtual display (Xvfb), the real program's editor with keys sent by xdotool: "vorn
# filtro.net" stops at line 6 (a resistor without its value), Ctrl+E in the main window opens
# the editor, the value typed at the end of the marked line and F5 save the netlist and run
# it to a whole table. Passes with a note when Xvfb or xdotool is not installed.
include(${CMAKE_CURRENT_LIST_DIR}/virtual_display.cmake)
if(NOT VIRTUAL_DISPLAY_FOUND)
  message(STATUS "Xvfb or xdotool not installed: nothing to try")
  return()
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/filtro.net "Filtro RC passa-baixas com carga
* Uma linha por elemento.
V1 entrada 0 SIN(0 1 1000 0 0 0 10)
R1 entrada saida 1000
C1 saida 0 1e-7 IC=0
R2 saida 0
.TRAN 5e-3 1e-5 TRAP
")

execute_process(COMMAND sh -c "${VIRTUAL_DISPLAY_START}
    '${VORN}' filtro.net > out.txt 2> err.txt & pid=$!
    # The run stops at line 6 before its table; the title is \"VORN\" once the window shows.
    wait_for 120 shown VORN && window=$found && step \"main window $window\"
    # Ctrl+E in the main window, again every few seconds until the editor shows (a key that
    # comes before the window knows it has the focus opens nothing).
    opened() { shown Netlist && editor=$found; }
    tries=0
    until opened; do
      tries=$((tries + 1)); [ $tries -gt 40 ] && break; kill -0 $pid 2> /dev/null || break
      '${XDOTOOL}' windowfocus --sync $window
      '${XDOTOOL}' key ctrl+e
      wait_for 3 opened && break
    done
    step \"editor $editor after $tries Ctrl+E\"
    '${XDOTOOL}' windowfocus --sync $editor
    # The cursor is on the marked line 6.
    '${XDOTOOL}' key End
    '${XDOTOOL}' type --delay 20 ' 1000'
    '${XDOTOOL}' key F5
    wait_for 120 lines_at_least 502 filtro.tab && step 'F5 ran the netlist to its whole table'
    # The run ends after its last row; then the window's title is \"VORN\" again.
    wait_for 120 shown VORN && step 'the run ended'
    kill $pid
    wait $pid
    end_display"
  WORKING_DIRECTORY ${WORK} TIMEOUT 900)
file(READ ${WORK}/filtro.net net)
file(READ ${WORK}/out.txt out)
set(err "")
virtual_display_report(err ${WORK})
if(NOT net MATCHES "\nR2 saida 0 1000\n\\.TRAN 5e-3 1e-5 TRAP\n$")
  message(FATAL_ERROR "the edit of line 6 was not saved:\n${net}\n${out}${err}")
endif()
if(NOT EXISTS ${WORK}/filtro.tab)
  message(FATAL_ERROR "F5 wrote no table\n${out}${err}")
endif()
file(STRINGS ${WORK}/filtro.tab rows)
list(LENGTH rows count)
# The header and one row per point, 0 to 5e-3 by 1e-5.
if(NOT count EQUAL 502)
  message(FATAL_ERROR "the table has ${count} lines, expected 502${err}")
endif()
message(STATUS "line 6 completed in the editor, saved and run to ${count} lines")
