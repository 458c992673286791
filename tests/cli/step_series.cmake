# A batch run with ".STEP": --png draws one curve per step; SIGINT or SIGTERM in the second
# step ends the whole series with status 130 or 143, the first step's table whole, the second's
# whole rows only, no third table, and the message naming the step; a step that cannot start
# gives status 1.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{QT_QPA_PLATFORM} offscreen)

file(WRITE ${WORK}/rc.net "RC\nV1 1 0 DC 1\nR1 1 2 1k\nC1 2 0 1u IC=0\n.TRAN 5m 10u BE 1 UIC\n.STEP R1 LIN 500 2.5k 500\n")
execute_process(COMMAND ${VORN} --batch rc.net --png rc.png
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/rc.png)
  message(FATAL_ERROR "--png of a stepped run: status ${rc}\n${out}${err}")
endif()
if(NOT out MATCHES "Passos terminados com sucesso: 5 de 5\\.\n.*Tabela 5: t x 2\n.*Gráfico salvo em rc\\.png\\.\n$")
  message(FATAL_ERROR "--png of a stepped run: log\n${out}")
endif()

# A step whose table cannot be written ends the series: status 1.
file(REMOVE ${WORK}/rc_p2.tab)
file(MAKE_DIRECTORY ${WORK}/rc_p2.tab)
execute_process(COMMAND ${VORN} --batch rc.net
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 1 OR NOT out MATCHES "Passos terminados com sucesso: 1 de 5\\.\n$")
  message(FATAL_ERROR "a step that cannot start: status ${rc}\n${out}${err}")
endif()

# 30 sections of resistor, diode and capacitor, 200,000 points a step, every 100th listed.
set(net "Escada de diodos\nVs 1 0 SIN(0 5 1000 0 0 0 1e9)\n")
foreach(k RANGE 1 30)
  math(EXPR next "${k} + 1")
  string(APPEND net "R${k} ${k} ${next} 100\nD${k} ${next} 0 3.7751345e-14 0.025\nC${k} ${next} 0 1e-9\n")
endforeach()
string(APPEND net ".TRAN 0.2 100e-6 BE 100\n.STEP R1 LIST 100 200 300\n")
file(WRITE ${WORK}/long.net "${net}")

foreach(case "INT;130;SIGINT" "TERM;143;SIGTERM")
  list(GET case 0 signal)
  list(GET case 1 expected)
  file(REMOVE ${WORK}/long_p1.tab ${WORK}/long_p2.tab ${WORK}/long_p3.tab ${WORK}/out.txt)
  execute_process(COMMAND sh -c "
      '${VORN}' --batch long.net > out.txt 2> err.txt & pid=$!
      n=0
      until grep -q '^Passo 2 de 3' out.txt 2>/dev/null; do
        n=$((n + 1)); [ $n -gt 1200 ] && break; sleep 0.05
      done
      sleep 0.3
      kill -${signal} $pid
      wait $pid
      echo $? > rc.txt"
    WORKING_DIRECTORY ${WORK} TIMEOUT 180)
  file(READ ${WORK}/rc.txt rc)
  string(STRIP "${rc}" rc)
  file(READ ${WORK}/out.txt out)
  if(NOT rc EQUAL expected)
    message(FATAL_ERROR "SIG${signal}: status ${rc}, expected ${expected}\n${out}")
  endif()
  if(NOT out MATCHES "Resultados parciais salvos em long_p2\\.tab\\.\nSérie de passos interrompida no passo 2 de 3 \\(R1 = 200 Ω\\); as tabelas já gravadas estão completas\\.\n\nPassos terminados com sucesso: 1 de 3\\.\n$")
    message(FATAL_ERROR "SIG${signal}: the series' end is missing:\n${out}")
  endif()
  if(EXISTS ${WORK}/long_p3.tab)
    message(FATAL_ERROR "SIG${signal}: a third step ran")
  endif()
  foreach(table long_p1 long_p2)
    file(STRINGS ${WORK}/${table}.tab lines)
    list(LENGTH lines count)
    list(POP_FRONT lines header)
    if(table STREQUAL long_p1 AND NOT count EQUAL 2002)
      message(FATAL_ERROR "SIG${signal}: ${table}.tab has ${count} lines, not 2002")
    endif()
    # Every row: the time and 32 numbers (31 nodes and the current of Vs), no half row.
    foreach(line IN LISTS lines)
      string(REGEX MATCHALL "[^ ]+" fields "${line}")
      list(LENGTH fields n)
      if(NOT n EQUAL 33)
        message(FATAL_ERROR "SIG${signal}: a row of ${table}.tab that is not whole: [${line}]")
      endif()
    endforeach()
  endforeach()
endforeach()
