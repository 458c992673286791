# Batch mode and the files it writes, under the faults a user's system gives:
# - a log on a standard output that takes nothing (/dev/full) is no success;
# - a picture on /dev/full or on a full disk is no success (status 1, its reason);
# - a fifo as the table is refused at once; a netlist from a fifo is read, and SIGTERM ends
#   the wait for its writer with a line and status 143;
# - a file-size limit (ulimit -f) gives the write error, status 1 and whole rows;
# - two runs of one netlist at once: the second is refused, naming the table and the other
#   process, and the first one's table is whole;
# - a table that is the netlist itself is refused and the netlist stays;
# - a picture that would replace the netlist or the table it is drawn from is refused and
#   both stay; so is one that would replace any other file of the run (a table of another
#   analysis, a step's table, NAME.meas, NAME.four), which stays as the run wrote it.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${SRC}/examples/demo.net DESTINATION ${WORK})
set(ENV{QT_QPA_PLATFORM} offscreen)

function(run_vorn)
  execute_process(COMMAND ${VORN} ${ARGN} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc
    OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  set(rc ${rc} PARENT_SCOPE)
  set(out "${out}" PARENT_SCOPE)
endfunction()

function(expect_whole_rows table columns)
  file(STRINGS ${table} lines)
  list(POP_FRONT lines header)
  foreach(line IN LISTS lines)
    string(REGEX MATCHALL "[^ ]+" fields "${line}")
    list(LENGTH fields n)
    if(NOT n EQUAL ${columns})
      message(FATAL_ERROR "${table}: a row that is not whole: [${line}]")
    endif()
  endforeach()
  file(READ ${table} text)
  if(NOT text MATCHES "\n$")
    message(FATAL_ERROR "${table} ends in half a row")
  endif()
endfunction()

# The picture on a device.
run_vorn(--batch demo.net --png /dev/full)
if(NOT rc EQUAL 1 OR NOT out MATCHES "Não foi possível gravar o gráfico em /dev/full\\.\n\\(/dev/full é um dispositivo, não um arquivo comum\\.\\)\n$"
   OR out MATCHES "Gráfico salvo")
  message(FATAL_ERROR "--png /dev/full: status ${rc}\n${out}")
endif()

# The log on a standard output that takes nothing: no success, and standard error says why.
execute_process(COMMAND sh -c "'${VORN}' --batch demo.net > /dev/full" WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 1 OR NOT err MATCHES "vorn: as mensagens não puderam ser escritas na saída padrão: não há espaço no dispositivo\\.
")
  message(FATAL_ERROR "log on /dev/full: status ${rc}
${err}")
endif()

# The picture on a full disk (a small tmpfs: needs root).
file(MAKE_DIRECTORY ${WORK}/disk)
execute_process(COMMAND mount -t tmpfs -o size=64k tmpfs ${WORK}/disk RESULT_VARIABLE mounted
  OUTPUT_QUIET ERROR_QUIET)
if(mounted EQUAL 0)
  execute_process(COMMAND sh -c "dd if=/dev/zero of=disk/filler bs=1k 2>/dev/null; true"
    WORKING_DIRECTORY ${WORK})
  run_vorn(--batch demo.net --png disk/demo.png)
  execute_process(COMMAND umount ${WORK}/disk)
  if(NOT rc EQUAL 1 OR NOT out MATCHES "Não foi possível gravar o gráfico em disk/demo\\.png\\.\n\\(não há espaço no dispositivo\\.\\)\n$")
    message(FATAL_ERROR "--png on a full disk: status ${rc}\n${out}")
  endif()
else()
  message(STATUS "skipped the full disk: cannot mount a small tmpfs (needs root)")
endif()

# A fifo as the table: refused at once (the timeout would end a hang).
file(REMOVE ${WORK}/demo.tab)
execute_process(COMMAND mkfifo ${WORK}/demo.tab)
run_vorn(--batch demo.net)
file(REMOVE ${WORK}/demo.tab)
if(NOT rc EQUAL 1 OR NOT out MATCHES "Não foi possível criar a tabela demo\\.tab\\.\n\\(demo\\.tab é um fifo, não um arquivo comum\\.\\)\n$")
  message(FATAL_ERROR "fifo table: status ${rc}\n${out}")
endif()

# A netlist from a fifo is read; with no writer, SIGTERM ends the wait.
execute_process(COMMAND sh -c "
    mkfifo piped.net
    '${VORN}' --batch piped.net > piped.txt 2>&1 & pid=$!
    cat demo.net > piped.net
    wait $pid; echo $? > piped.rc
    '${VORN}' --batch piped.net > waiting.txt 2>&1 & pid=$!
    sleep 0.5; kill -TERM $pid
    wait $pid; echo $? > waiting.rc"
  WORKING_DIRECTORY ${WORK} TIMEOUT 60)
file(READ ${WORK}/piped.rc rc)
file(READ ${WORK}/piped.txt out)
if(NOT rc EQUAL 0 OR NOT out MATCHES "Resultados salvos em piped\\.tab\\.\n$")
  message(FATAL_ERROR "netlist from a fifo: status ${rc}\n${out}")
endif()
file(READ ${WORK}/waiting.rc rc)
file(READ ${WORK}/waiting.txt out)
if(NOT rc EQUAL 143 OR NOT out STREQUAL "\nLeitura do netlist piped.net interrompida.\n")
  message(FATAL_ERROR "SIGTERM while waiting for a fifo: status ${rc}\n${out}")
endif()

# A file-size limit of 8 KiB.
file(READ ${WORK}/demo.net demo)
string(REGEX REPLACE "\\.TRAN[^\n]*" ".TRAN 0.05 1e-5 TRAP 1" long "${demo}")
file(WRITE ${WORK}/long.net "${long}")
execute_process(COMMAND sh -c "ulimit -f 8; '${VORN}' --batch long.net > limit.txt 2>&1; echo $? > limit.rc"
  WORKING_DIRECTORY ${WORK} TIMEOUT 60)
file(READ ${WORK}/limit.rc rc)
file(READ ${WORK}/limit.txt out)
if(NOT rc EQUAL 1 OR NOT out MATCHES "\nErro ao gravar a tabela long\\.tab\\. A análise foi interrompida\\.\n")
  message(FATAL_ERROR "file-size limit: status ${rc}\n${out}")
endif()
file(SIZE ${WORK}/long.tab size)
# (8 blocks of 512 bytes or of 1 KiB, as the shell counts them)
if(size GREATER 8192 OR size LESS 3800)
  message(FATAL_ERROR "file-size limit: a table of ${size} bytes")
endif()
expect_whole_rows(${WORK}/long.tab 4)

# Two runs of one netlist started together.
string(REGEX REPLACE "\\.TRAN[^\n]*" ".TRAN 2 1e-5 TRAP 1" twice "${demo}")
file(WRITE ${WORK}/twice.net "${twice}")
execute_process(COMMAND sh -c "
    '${VORN}' --batch twice.net > a.txt 2>&1 & a=$!
    '${VORN}' --batch twice.net > b.txt 2>&1 & b=$!
    wait $a; echo $? > a.rc; wait $b; echo $? > b.rc"
  WORKING_DIRECTORY ${WORK} TIMEOUT 120)
set(succeeded 0)
set(refused 0)
foreach(run a b)
  file(READ ${WORK}/${run}.rc rc)
  file(READ ${WORK}/${run}.txt out)
  if(rc EQUAL 0 AND out MATCHES "Resultados salvos em twice\\.tab\\.\n$")
    math(EXPR succeeded "${succeeded} + 1")
  elseif(rc EQUAL 1 AND out MATCHES "\nNão foi possível criar a tabela twice\\.tab\\.\n\\(a tabela está sendo gravada por outro processo(: pid [0-9]+, vorn)?\\.\\)\n$")
    math(EXPR refused "${refused} + 1")
  else()
    message(FATAL_ERROR "two runs at once, run ${run}: status ${rc}\n${out}")
  endif()
endforeach()
# Both may succeed when the first ends before the second starts; never both fail.
if(succeeded EQUAL 0)
  message(FATAL_ERROR "two runs at once: none succeeded")
endif()
expect_whole_rows(${WORK}/twice.tab 4)
file(STRINGS ${WORK}/twice.tab rows)
list(LENGTH rows count)
if(NOT count EQUAL 200002)
  message(FATAL_ERROR "two runs at once: ${count} lines in twice.tab")
endif()

# The table would be the netlist.
file(COPY ${WORK}/demo.net DESTINATION ${WORK}/self)
file(RENAME ${WORK}/self/demo.net ${WORK}/self.tab)
run_vorn(--batch self.tab)
file(READ ${WORK}/self.tab after)
if(NOT rc EQUAL 1 OR NOT after STREQUAL demo OR NOT out MATCHES "\nA tabela self\\.tab é o próprio netlist self\\.tab: nada foi gravado\\.\n")
  message(FATAL_ERROR "table over its netlist: status ${rc}\n${out}")
endif()

# The picture would be the netlist, or the table it is drawn from (also through a link).
file(COPY ${SRC}/examples/demo.net DESTINATION ${WORK}/picture)
file(READ ${WORK}/picture/demo.net netlist)
file(CREATE_LINK demo.net ${WORK}/picture/link.png SYMBOLIC)
foreach(target demo.net link.png demo.tab)
  execute_process(COMMAND ${VORN} --batch demo.net --png ${target} WORKING_DIRECTORY ${WORK}/picture
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
  file(READ ${WORK}/picture/demo.net after)
  file(STRINGS ${WORK}/picture/demo.tab rows)
  list(LENGTH rows count)
  if(target STREQUAL demo.tab)
    set(why "${target} é a tabela de onde o gráfico é desenhado")
  else()
    set(why "${target} é o próprio netlist demo\\.net")
  endif()
  if(NOT rc EQUAL 1 OR NOT after STREQUAL netlist OR NOT count EQUAL 502
     OR NOT out MATCHES "\nNão foi possível gravar o gráfico em ${target}\\.\n\\(${why}\\.\\)\n$")
    message(FATAL_ERROR "--png ${target}: status ${rc}, ${count} lines in demo.tab\n${out}")
  endif()
endforeach()

# The picture of the last analysis (.AC) over another file of the run: each is refused after
# the run and the file keeps what the run wrote in it.
file(MAKE_DIRECTORY ${WORK}/outputs)
file(WRITE ${WORK}/outputs/n.net "Saídas de uma execução
V1 1 0 DC 1 AC 1
R1 1 2 1000
C1 2 0 1e-6 IC=0
.TRAN 2e-3 1e-5 TRAP 1 UIC
.OP
.AC V1 DEC 5 10 1k
.MEAS TRAN tau WHEN v(2)=0.632
.FOUR 1k v(2)
")
file(WRITE ${WORK}/outputs/p.net "Passos
V1 1 0 DC 1 AC 1
R1 1 2 1000
C1 2 0 1e-6
.AC V1 DEC 5 10 1k
.STEP R1 LIST 500 1000
")
foreach(case "n.net n.tab a tabela da análise no tempo"
             "n.net n.op.tab a tabela do ponto de operação"
             "n.net n.meas as medidas"
             "n.net n.four os componentes de Fourier"
             "p.net p_p1.ac.tab a tabela da resposta em frequência do passo 1")
  string(REGEX MATCH "^([^ ]+) ([^ ]+) (.*)$" parts "${case}")
  set(netlist ${CMAKE_MATCH_1})
  set(target ${CMAKE_MATCH_2})
  set(what ${CMAKE_MATCH_3})
  execute_process(COMMAND ${VORN} --batch ${netlist} --png ${target}
    WORKING_DIRECTORY ${WORK}/outputs RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
    TIMEOUT 60)
  file(READ ${WORK}/outputs/${target} head LIMIT 4 HEX)
  string(REPLACE "." "\\." name "${target}")
  if(NOT rc EQUAL 1 OR head STREQUAL "89504e47"
     OR NOT out MATCHES "\nNão foi possível gravar o gráfico em ${name}\\.\n\\(${name} guarda ${what}\\.\\)\n$")
    message(FATAL_ERROR "--png ${target} of ${netlist}: status ${rc}, starts ${head}\n${out}")
  endif()
endforeach()
