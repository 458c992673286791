# Window mode ends on SIGINT and SIGTERM at any moment, with a line saying so and status
# 128 + the signal: while it waits for a netlist fifo's writer (the windows stay live), and
# during a run's time loop (the rows so far kept whole, the table closed).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(READ ${SRC}/examples/demo.net demo)
string(REGEX REPLACE "\\.TRAN[^\n]*" ".TRAN 20 1e-5 TRAP 1" long "${demo}")
file(WRITE ${WORK}/long.net "${long}")
set(ENV{QT_QPA_PLATFORM} offscreen)

execute_process(COMMAND sh -c "
    mkfifo waiting.net
    '${VORN}' waiting.net t > waiting.txt 2> /dev/null & pid=$!
    sleep 1; kill -TERM $pid
    wait $pid; echo $? > waiting.rc
    '${VORN}' long.net t > long.txt 2> /dev/null & pid=$!
    n=0
    until grep -q '^Calculando' long.txt 2>/dev/null; do
      n=$((n + 1)); [ $n -gt 600 ] && break; sleep 0.05
    done
    sleep 0.3; kill -INT $pid
    wait $pid; echo $? > long.rc"
  WORKING_DIRECTORY ${WORK} TIMEOUT 120)

file(READ ${WORK}/waiting.rc rc)
file(READ ${WORK}/waiting.txt out)
if(NOT rc EQUAL 143 OR NOT out MATCHES "\nPrograma terminado por SIGTERM\\.\nLeitura do netlist waiting\\.net interrompida\\.\n$")
  message(FATAL_ERROR "SIGTERM while waiting for a fifo: status ${rc}\n${out}")
endif()

file(READ ${WORK}/long.rc rc)
file(READ ${WORK}/long.txt out)
if(NOT rc EQUAL 130 OR NOT out MATCHES "\nPrograma terminado por SIGINT\\.\nAnálise interrompida pelo usuário em t=[^ ]+ \\(#[0-9]+\\)\\. Resultados parciais salvos em long\\.tab\\.\n$")
  message(FATAL_ERROR "SIGINT during the run: status ${rc}\n${out}")
endif()
# Rows are written in blocks of whole lines: a cut row could only be the last one.
file(SIZE ${WORK}/long.tab size)
math(EXPR from "${size} - 200")
file(READ ${WORK}/long.tab tail OFFSET ${from})
if(NOT tail MATCHES "\n[-+.e0-9]+ [-+.e0-9]+ [-+.e0-9]+ [-+.e0-9]+\n$")
  message(FATAL_ERROR "SIGINT during the run: the table does not end in a whole row:\n${tail}")
endif()
