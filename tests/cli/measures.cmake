# .MEAS and .FOUR in batch runs against closed forms: the RC's time constant (WHEN at 63.2 %)
# and its 10–90 % rise time (TRIG/TARG, 2.197 τ), the RLC's overshoot (MAX), a sine's RMS and
# mean, an RC low-pass's −3 dB frequency (.MEAS AC … WHEN dB(2)=-3.0103), the THD of a
# polynomial source (.FOUR); then a measure that cannot be made: its message with its line,
# the other measures and the tables kept, NAME.meas with "nan", and exit status 1.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{QT_QPA_PLATFORM} offscreen)

function(run name expected_status)
  execute_process(COMMAND ${VORN} --batch ${name}.net
    WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
    TIMEOUT 120)
  if(NOT rc EQUAL expected_status)
    message(FATAL_ERROR "${name}: status ${rc}, expected ${expected_status}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
endfunction()

# "Medida <name> = <value>" within a relative tolerance of the closed form.
function(expect_measure out name expected tolerance)
  if(NOT out MATCHES "\nMedida ${name} = ([-+0-9.e]+)\n")
    message(FATAL_ERROR "no line for measure ${name}\n${out}")
  endif()
  set(value ${CMAKE_MATCH_1})
  # |value - expected| <= tolerance * |expected|, done in awk for real arithmetic.
  execute_process(COMMAND awk -v v=${value} -v e=${expected} -v t=${tolerance}
    "BEGIN { d = v - e; if (d < 0) d = -d; a = e < 0 ? -e : e; exit !(d <= t * a) }"
    RESULT_VARIABLE bad)
  if(bad)
    message(FATAL_ERROR "measure ${name} = ${value}, expected ${expected} (±${tolerance})\n${out}")
  endif()
endfunction()

# RC = 1 ms, step of 1 V.
file(WRITE ${WORK}/rc.net "RC\nV1 1 0 DC 1\nR1 1 2 1000\nC1 2 0 1e-6 IC=0\n.TRAN 5e-3 1e-6 TRAP 1 UIC\n.MEAS TRAN tau WHEN v(2)=0.632120559\n.meas tran subida TRIG v(2) VAL=0.1 TARG v(2) VAL=0.9\n.MEAS TRAN razao PARAM='subida/tau'\n")
run(rc 0)
expect_measure("${out}" tau 1e-3 1e-4)
expect_measure("${out}" subida 2.1972246e-3 1e-4)
expect_measure("${out}" razao 2.1972246 1e-4)
file(READ ${WORK}/rc.meas meas)
if(NOT meas MATCHES "^tau subida razao\n[0-9.e-]+ [0-9.e-]+ [0-9.e-]+\n$")
  message(FATAL_ERROR "rc.meas:\n${meas}")
endif()

# Series RLC, R = 20 Ω, L = 10 mH, C = 1 µF: overshoot exp(−απ/ωd) = 0.729248 above 1 V.
file(WRITE ${WORK}/rlc.net "RLC\nV1 1 0 DC 1\nR1 1 2 20\nL1 2 3 10e-3\nC1 3 0 1e-6\n.TRAN 5e-3 1e-7 TRAP 1 UIC\n.MEAS TRAN pico MAX v(3)\n")
run(rlc 0)
expect_measure("${out}" pico 1.729248 2e-5)

# A sine of 2 V peak on 0.5 V: RMS √(0.5² + 2²/2) = 1.5, mean 0.5, over two whole periods.
file(WRITE ${WORK}/seno.net "Seno\nV1 1 0 SIN(0.5 2 1000 0 0 0 10)\nR1 1 0 1000\n.TRAN 3e-3 1e-6 TRAP\n.MEAS TRAN rms RMS v(1) FROM=0.5m TO=2.5m\n.MEAS TRAN media AVG v(1) FROM=0.5m TO=2.5m\n.MEAS TRAN pp PP v(1)\n")
run(seno 0)
expect_measure("${out}" rms 1.5 1e-5)
expect_measure("${out}" media 0.5 1e-5)
expect_measure("${out}" pp 4 1e-5)

# RC low-pass with its corner at 1 kHz.
file(COPY ${SRC}/examples/bode_rc.net DESTINATION ${WORK})
file(APPEND ${WORK}/bode_rc.net ".MEAS AC fc WHEN dB(2)=-3.0103\n.MEAS AC ganho FIND v(2) AT=100\n")
run(bode_rc 0)
expect_measure("${out}" fc 1000 1e-3)
expect_measure("${out}" ganho 0.995037 1e-5)  # 1/√(1 + 0.1²)

# y = u + 0.2 u² + 0.1 u³ of u = sin θ: 0.1 + 1.075 sin θ − 0.1 cos 2θ − 0.025 sin 3θ, so
# harmonics 1.075, 0.1, 0.025 and THD 100·√(0.1² + 0.025²)/1.075 = 9.58838 %.
file(WRITE ${WORK}/poli.net "Fonte polinomial\nV1 1 0 SIN(0 1 1000 0 0 0 10)\nE1 2 0 1 0 0 1 0.2 0.1\nR1 2 0 1000\n.TRAN 5e-3 1e-6 TRAP\n.FOUR 1k v(2)\n")
run(poli 0)
if(NOT out MATCHES "\nTHD de v\\(2\\) = 9\\.58[0-9]+ %\n")
  message(FATAL_ERROR "poli: THD\n${out}")
endif()
if(NOT out MATCHES "\n +1 +1000 +1\\.07[45][0-9]* " OR NOT out MATCHES "\n +2 +2000 +0\\.0999[0-9]* |\n +2 +2000 +0\\.100[0-9]* ")
  message(FATAL_ERROR "poli: harmonics\n${out}")
endif()
file(READ ${WORK}/poli.four four)
if(NOT four MATCHES "^h f\\(v\\(2\\)\\) A\\(v\\(2\\)\\) fase\\(v\\(2\\)\\) An\\(v\\(2\\)\\)\n0 0 " OR
   NOT four MATCHES "\nTHD\\(%\\) 9\\.58")
  message(FATAL_ERROR "poli.four:\n${four}")
endif()

# Refusals: each logged with its line, the others made, the table kept, status 1.
file(WRITE ${WORK}/erros.net "RC\nV1 1 0 DC 1\nR1 1 2 1000\nC1 2 0 1e-6 IC=0\n.TRAN 5e-3 1e-5 TRAP 1 UIC\n.MEAS TRAN nunca WHEN v(2)=2\n.MEAS TRAN fora MAX v(2) FROM=6m TO=9m\n.MEAS TRAN coluna MAX v(7)\n.MEAS TRAN tau WHEN v(2)=0.632120559\n.MEAS TRAN ruim MEDIANA v(2)\n.MEAS AC sem MAX v(2)\n.FOUR 100 v(2)\n")
run(erros 1)
foreach(line
    "Medida nunca não foi feita: v\\(2\\) não cruza 2 \\(CROSS=1\\) \\(linha 6\\)\\."
    "Medida fora não foi feita: o intervalo de 0\\.006 a 0\\.009 fica fora da análise, que vai de 0 a 0\\.005 \\(linha 7\\)\\."
    "Medida coluna não foi feita: o nó 7 não está na tabela \\(linha 8\\)\\."
    "Medida ruim não foi feita: tipo de medida MEDIANA desconhecido"
    "Medida sem não foi feita: o netlist não tem análise AC \\(linha 11\\)\\."
    ".FOUR de v\\(2\\) não foi feito: a análise \\(0\\.005 s\\) é mais curta que um período da fundamental \\(0\\.01 s\\) \\(linha 12\\)\\."
    "Terminado com sucesso em"
    "\nMedidas não feitas: nunca \\(linha 6\\), fora \\(linha 7\\), coluna \\(linha 8\\), ruim \\(linha 10\\), sem \\(linha 11\\), \\.FOUR de v\\(2\\) \\(linha 12\\)\\.\n$")
  if(NOT out MATCHES "${line}")
    message(FATAL_ERROR "erros: no line ${line}\n${out}")
  endif()
endforeach()
expect_measure("${out}" tau 1e-3 1e-3)
file(READ ${WORK}/erros.meas meas)
if(NOT EXISTS ${WORK}/erros.tab OR NOT meas MATCHES "^nunca fora coluna tau ruim sem\nnan nan nan [0-9.e-]+ nan nan\n$")
  message(FATAL_ERROR "erros: table or erros.meas\n${meas}")
endif()

# A DC sweep of a divider: v(2) = V1/2 crosses 2.5 at V1 = 5; swept with a second element,
# the measures take the first curve and say so.
file(WRITE ${WORK}/dc.net "Divisor\nV1 1 0 DC 0\nR1 1 2 1000\nR2 2 0 1000\n.DC V1 0 10 0.5\n.MEAS DC v5 WHEN v(2)=2.5\n.MEAS DC meio FIND v(2) AT=3.25\n")
run(dc 0)
expect_measure("${out}" v5 5 1e-9)
expect_measure("${out}" meio 1.625 1e-9)
file(WRITE ${WORK}/dc2.net "Divisor\nV1 1 0 DC 0\nR1 1 2 1000\nR2 2 0 1000\n.DC V1 0 10 0.5 R2 1000 3000 1000\n.MEAS DC v5 WHEN v(2)=2.5\n")
run(dc2 0)
expect_measure("${out}" v5 5 1e-9)
if(NOT out MATCHES "\nMedidas DC sobre a primeira curva da varredura \\(linhas 2 a 22 da tabela\\)\\.\n")
  message(FATAL_ERROR "dc2: no note of the first curve\n${out}")
endif()

# With .STEP every step is measured: NAME.meas has a row per step led by the stepped value
# in a column named after the element (τ = RC = 1, 2, 4 ms against R1), every step has its
# NAME_pK.four.
file(WRITE ${WORK}/passos.net "RC\nV1 1 0 DC 1\nR1 1 2 1k\nC1 2 0 1u IC=0\n.TRAN 20e-3 1e-5 TRAP 1 UIC\n.STEP R1 LIST 1k 2k 4k\n.MEAS TRAN tau WHEN v(2)=0.632120559\n.MEAS TRAN r PARAM=tau/1m\n.FOUR 50 v(2)\n")
run(passos 0)
file(READ ${WORK}/passos.meas meas)
if(NOT meas MATCHES "^R1 tau r\n1000 0\\.00099999[0-9]* 0\\.99999[0-9]*\n2000 0\\.002 2\n4000 0\\.004 4\n$")
  message(FATAL_ERROR "passos.meas:\n${meas}")
endif()
foreach(k 1 2 3)
  if(NOT EXISTS ${WORK}/passos_p${k}.four)
    message(FATAL_ERROR "passos_p${k}.four missing\n${out}")
  endif()
endforeach()

# FROM/TO past the run (before 0, after 5 ms, both) are cut to it, as the peers do, and the
# log says over what was measured: the RC's closed forms over the part inside.
file(COPY ${SRC}/tests/regress/meas/meas_faixa.net DESTINATION ${WORK})
run(meas_faixa 0)
expect_measure("${out}" tarde 0.99326205 1e-5)   # 1 − e^−5, at 5 ms
expect_measure("${out}" mtarde 0.90971472 1e-5)  # 1 − (e^−1 − e^−5)/4 over 1 to 5 ms
expect_measure("${out}" mcedo 0.56766764 1e-5)   # 1 − (1 − e^−2)/2 over 0 to 2 ms
expect_measure("${out}" mtoda 0.80134759 1e-5)   # 1 − (1 − e^−5)/5 over 0 to 5 ms
expect_measure("${out}" quando 2.3025851e-3 1e-5)  # τ ln 10
foreach(line
    "\nMedida tarde: o intervalo de 0\\.001 a 0\\.007 passa da análise; foi medido de 0\\.001 a 0\\.005\\.\n"
    "\nMedida mcedo: o intervalo de -0\\.001 a 0\\.002 passa da análise; foi medido de 0 a 0\\.002\\.\n")
  if(NOT out MATCHES "${line}")
    message(FATAL_ERROR "meas_faixa: no line ${line}\n${out}")
  endif()
endforeach()

# Names are one in any case (TAU repeats tau and is refused; PARAM finds TAU as tau), a
# PARAM that does not parse is refused as its line is read, before the analysis, and a
# column repeated in .FOUR is given once. With --png the picture is drawn, for the run's
# table is whole, and the run still ends with status 1, listing what was not made.
file(WRITE ${WORK}/nomes.net "RC\nV1 1 0 DC 1\nR1 1 2 1000\nC1 2 0 1e-6 IC=0\n.TRAN 5e-3 1e-5 TRAP 1 UIC\n.MEAS TRAN tau WHEN v(2)=0.632120559\n.MEAS TRAN TAU MAX v(2)\n.MEAS TRAN dobro PARAM='TAU*2'\n.MEAS TRAN ruim PARAM='(tau*2'\n.FOUR 1k v(2) v(2)\n")
execute_process(COMMAND ${VORN} --batch nomes.net --png nomes.png
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 120)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "nomes: status ${rc}, expected 1\n${out}${err}")
endif()
string(FIND "${out}" "Calculando..." analysis)
foreach(line
    "Medida TAU não foi feita: o nome já é o da medida tau da linha 6 \\(maiúsculas e minúsculas não contam\\) \\(linha 7\\)\\."
    "Medida ruim não foi feita: falta \"\\)\" \\(linha 9\\)\\."
    "A coluna v\\(2\\) já está no \\.FOUR da linha 10: os seus componentes saem uma vez\\.")
  string(REGEX MATCH "${line}" found "${out}")
  string(FIND "${out}" "${found}" at)
  if(NOT found OR at GREATER analysis)
    message(FATAL_ERROR "nomes: ${line} not logged before the analysis\n${out}")
  endif()
endforeach()
expect_measure("${out}" dobro 2e-3 1e-3)
foreach(line "\nMedidas não feitas: TAU \\(linha 7\\), ruim \\(linha 9\\)\\.\n" "\nGráfico salvo em nomes\\.png\\.\n")
  if(NOT out MATCHES "${line}")
    message(FATAL_ERROR "nomes: no line ${line}\n${out}")
  endif()
endforeach()
file(READ ${WORK}/nomes.meas meas)
file(STRINGS ${WORK}/nomes.four four LIMIT_COUNT 1)
if(NOT meas MATCHES "^tau dobro ruim\n" OR NOT four STREQUAL "h f(v(2)) A(v(2)) fase(v(2)) An(v(2))" OR
   NOT EXISTS ${WORK}/nomes.png)
  message(FATAL_ERROR "nomes: nomes.meas, nomes.four or nomes.png\n${meas}\n${four}")
endif()
# The other edge: an analysis that failed (a singular system: its table is not whole) draws
# no picture, measures or not.
file(WRITE ${WORK}/falha.net "Falha\nV1 1 0 DC 1\nV2 1 0 DC 2\nR1 1 0 1k\n.TRAN 1e-3 1e-5 TRAP 1\n.MEAS TRAN pico MAX v(1)\n")
execute_process(COMMAND ${VORN} --batch falha.net --png falha.png
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 120)
if(NOT rc EQUAL 1 OR EXISTS ${WORK}/falha.png OR out MATCHES "Gráfico salvo")
  message(FATAL_ERROR "falha: status ${rc}, or a picture of a failed analysis\n${out}${err}")
endif()
