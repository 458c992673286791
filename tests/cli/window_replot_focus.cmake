# On a virtual display (Xvfb), the real program with keys and clicks sent by xdotool: with
# "Replotar após a análise" checked and the graph plotted, F5 in the netlist editor runs the
# netlist and plots it again, and the keys typed next still go to the editor (issue 30: the
# graph took the keyboard focus, "000" was lost and Ctrl+S opened "Salvar gráfico"). The
# table-selection window is driven by clicks at its controls' places. Passes with a note
# when Xvfb or xdotool is not installed.
include(${CMAKE_CURRENT_LIST_DIR}/virtual_display.cmake)
if(NOT VIRTUAL_DISPLAY_FOUND)
  message(STATUS "Xvfb or xdotool not installed: nothing to try")
  return()
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/rc.net "Filtro RC
V1 1 0 SIN(0 1 1000 0 0 0 10)
R1 1 2 1000
C1 2 0 1e-7 IC=0
.TRAN 5e-3 1e-5 TRAP
")

execute_process(COMMAND sh -c "${VIRTUAL_DISPLAY_START}
    '${VORN}' rc.net > out.txt 2> err.txt & pid=$!
    n=0
    until window=$('${XDOTOOL}' search --onlyvisible --name '^VORN$' 2>/dev/null | head -1) && [ -n \"$window\" ]; do
      n=$((n + 1)); [ $n -gt 600 ] && break; sleep 0.05
    done
    until [ -s rc.tab ] && [ $(wc -l < rc.tab) -ge 502 ] || [ $n -gt 600 ]; do
      n=$((n + 1)); sleep 0.05
    done
    sleep 0.5
    # Gráficos; in \"Seleção de tabelas\": Copiar, Replotar após a análise, Plotar.
    '${XDOTOOL}' mousemove --window $window 172 8 click 1
    n=0
    until form3=$('${XDOTOOL}' search --onlyvisible --name '^Seleção de tabelas$' 2>/dev/null | head -1) && [ -n \"$form3\" ]; do
      n=$((n + 1)); [ $n -gt 600 ] && break; sleep 0.05
    done
    sleep 0.3
    '${XDOTOOL}' mousemove --window $form3 136 211 click 1
    sleep 0.2
    '${XDOTOOL}' mousemove --window $form3 270 458 click 1
    sleep 0.2
    '${XDOTOOL}' mousemove --window $form3 425 431 click 1
    n=0
    until '${XDOTOOL}' search --onlyvisible --name '^Gráfico$' > graph_before.txt 2>/dev/null; do
      n=$((n + 1)); [ $n -gt 200 ] && break; sleep 0.05
    done
    sleep 0.3
    # Ctrl+E in the main window, again until the editor shows (a slow build may take the
    # first key before the window knows it has the focus).
    n=0
    until editor=$('${XDOTOOL}' search --onlyvisible --name '^Netlist$' 2>/dev/null | head -1) && [ -n \"$editor\" ]; do
      if [ $((n % 40)) -eq 0 ]; then
        '${XDOTOOL}' windowfocus --sync $window
        sleep 0.3
        '${XDOTOOL}' key ctrl+e
      fi
      n=$((n + 1)); [ $n -gt 600 ] && break; sleep 0.05
    done
    '${XDOTOOL}' windowmove $editor 300 250
    '${XDOTOOL}' windowfocus --sync $editor
    sleep 0.3
    '${XDOTOOL}' key ctrl+End
    '${XDOTOOL}' type --delay 20 '* nota'
    '${XDOTOOL}' key F5
    n=0
    until grep -q '^\\* nota$' rc.net 2>/dev/null || [ $n -gt 600 ]; do
      n=$((n + 1)); sleep 0.05
    done
    # The run hides the graph and the re-plot shows it again.
    n=0
    until ! '${XDOTOOL}' search --onlyvisible --name '^Gráfico$' > /dev/null 2>&1 || [ $n -gt 40 ]; do
      n=$((n + 1)); sleep 0.05
    done
    n=0
    until '${XDOTOOL}' search --onlyvisible --name '^Gráfico$' > /dev/null 2>&1 || [ $n -gt 400 ]; do
      n=$((n + 1)); sleep 0.05
    done
    sleep 0.8
    '${XDOTOOL}' getwindowname $('${XDOTOOL}' getwindowfocus) > focus.txt
    '${XDOTOOL}' search --onlyvisible --name '^Gráfico$' > graph_after.txt
    '${XDOTOOL}' type --delay 20 '000'
    '${XDOTOOL}' key ctrl+s
    n=0
    until grep -q '000$' rc.net 2>/dev/null || [ $n -gt 200 ]; do
      n=$((n + 1)); sleep 0.05
    done
    sleep 0.5
    '${XDOTOOL}' search --onlyvisible --name '^Salvar gráfico$' > save_graph.txt
    kill $pid
    wait $pid
    kill $xvfb"
  WORKING_DIRECTORY ${WORK} TIMEOUT 150)
file(READ ${WORK}/out.txt out)
file(READ ${WORK}/graph_before.txt before)
if(before STREQUAL "")
  message(FATAL_ERROR "the clicks in \"Seleção de tabelas\" plotted nothing\n${out}")
endif()
file(READ ${WORK}/graph_after.txt after)
if(after STREQUAL "")
  message(FATAL_ERROR "F5 did not plot again\n${out}")
endif()
file(READ ${WORK}/focus.txt focus)
string(STRIP "${focus}" focus)
if(NOT focus STREQUAL "Netlist")
  message(FATAL_ERROR "after F5 the keyboard focus is in \"${focus}\", not in the editor")
endif()
file(READ ${WORK}/rc.net net)
if(NOT net MATCHES "\\* nota000$")
  message(FATAL_ERROR "the keys typed after F5 did not reach the netlist:\n${net}")
endif()
file(READ ${WORK}/save_graph.txt saveGraph)
if(NOT saveGraph STREQUAL "")
  message(FATAL_ERROR "Ctrl+S after F5 opened \"Salvar gráfico\"")
endif()
message(STATUS "the graph was plotted again and the editor kept the keyboard focus")
