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
    : > graph_before.txt; : > graph_after.txt; : > focus.txt; : > save_graph.txt
    '${VORN}' rc.net > out.txt 2> err.txt & pid=$!
    # The run of the command line writes its whole table; the title is \"VORN\" again (not
    # \"VORN - n%\") once it has ended.
    wait_for 120 lines_at_least 502 rc.tab && wait_for 120 shown VORN && window=$found &&
      step \"run ended, main window $window\"
    # Gráficos; in \"Seleção de tabelas\": Copiar, Replotar após a análise, Plotar.
    tries=0
    until shown 'Seleção de tabelas'; do
      tries=$((tries + 1)); [ $tries -gt 40 ] && break; kill -0 $pid 2> /dev/null || break
      '${XDOTOOL}' mousemove --window $window 172 8 click 1
      wait_for 3 shown 'Seleção de tabelas' && break
    done
    form3=$found
    step \"table selection $form3 after $tries clicks\"
    '${XDOTOOL}' mousemove --window $form3 136 211 click 1
    '${XDOTOOL}' mousemove --window $form3 270 458 click 1
    '${XDOTOOL}' mousemove --window $form3 425 431 click 1
    wait_for 120 shown 'Gráfico' && echo $found > graph_before.txt && step 'graph shown'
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
    '${XDOTOOL}' windowmove $editor 300 250
    '${XDOTOOL}' windowfocus --sync $editor
    table=$(stat -c %i.%y rc.tab)
    '${XDOTOOL}' key ctrl+End
    '${XDOTOOL}' type --delay 20 '* nota'
    '${XDOTOOL}' key F5
    saved() { grep -q '^\\* nota$' rc.net; }
    wait_for 120 saved && step 'F5 saved the netlist'
    # The run writes the table anew and hides the graph; once it has ended, the re-plot shows
    # the graph again. Nothing may take the focus from the editor then, nor in the moment after.
    new_table() { [ \"$(stat -c %i.%y rc.tab)\" != \"$table\" ] && lines_at_least 502 rc.tab; }
    wait_for 120 new_table && wait_for 120 shown VORN && wait_for 120 shown 'Gráfico' &&
      step 'the run ended and the graph is shown'
    sleep 0.8
    '${XDOTOOL}' getwindowname $('${XDOTOOL}' getwindowfocus) > focus.txt
    '${XDOTOOL}' search --onlyvisible --name '^Gráfico$' > graph_after.txt
    '${XDOTOOL}' type --delay 20 '000'
    '${XDOTOOL}' key ctrl+s
    saved_or_asked() { grep -q 'nota000$' rc.net || shown 'Salvar gráfico'; }
    wait_for 120 saved_or_asked && step 'Ctrl+S saved the netlist or asked for a picture'
    shown 'Salvar gráfico' && echo $found > save_graph.txt
    kill $pid
    wait $pid
    end_display"
  WORKING_DIRECTORY ${WORK} TIMEOUT 900)
file(READ ${WORK}/out.txt out)
virtual_display_report(out ${WORK})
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
  message(FATAL_ERROR "after F5 the keyboard focus is in \"${focus}\", not in the editor\n${out}")
endif()
file(READ ${WORK}/rc.net net)
if(NOT net MATCHES "\\* nota000$")
  message(FATAL_ERROR "the keys typed after F5 did not reach the netlist:\n${net}\n${out}")
endif()
file(READ ${WORK}/save_graph.txt saveGraph)
if(NOT saveGraph STREQUAL "")
  message(FATAL_ERROR "Ctrl+S after F5 opened \"Salvar gráfico\"\n${out}")
endif()
message(STATUS "the graph was plotted again and the editor kept the keyboard focus")
