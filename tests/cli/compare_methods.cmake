# The comparison of methods in batch mode: on an RC and a series RLC circuit driven from rest
# by (1 − cos ωt)³ (every derivative the methods' start-up assumes is zero), the measured
# orders come within 0.1 of the nominal ones; every run writes its own table and NAME.cmp
# holds the errors; forward Euler on a stiff RC ladder turns unstable just past the step
# h·|λmax| = 2 that theory gives (λmax = −(2 + 2cos(2π/11))/RC for five sections: h* =
# 0.5431 ms); --stability draws the regions into a PNG; bad requests are refused.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY ${SRC}/tests/cli/compare/ DESTINATION ${WORK})

function(compare netlist column)
  execute_process(COMMAND ${VORN} --batch ${netlist}.net --column ${column} ${ARGN}
    WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
    TIMEOUT 300)
  set(rc ${rc} PARENT_SCOPE)
  set(out "${out}${err}" PARENT_SCOPE)
endfunction()

function(expect_order text method nominal)
  if(NOT text MATCHES "${method}: ordem medida ([0-9.-]+) \\(nominal ${nominal},")
    message(FATAL_ERROR "no measured order for ${method}:\n${text}")
  endif()
  math(EXPR low "${nominal} * 100 - 10")
  math(EXPR high "${nominal} * 100 + 10")
  string(REPLACE "." "" hundredths "${CMAKE_MATCH_1}")
  string(REGEX REPLACE "^0+([0-9])" "\\1" hundredths "${hundredths}")
  if(hundredths LESS low OR hundredths GREATER high)
    message(FATAL_ERROR "${method}: measured ${CMAKE_MATCH_1}, nominal ${nominal}")
  endif()
endfunction()

set(methods BE,FE,TRAP,GEAR2,GEAR3,GEAR4,GEAR5,GEAR6,ADMO1,ADMO2,ADMO3,ADMO4,ADMO5)
foreach(circuit rc_suave:2 rlc_suave:3)
  string(REPLACE ":" ";" pair ${circuit})
  list(GET pair 0 netlist)
  list(GET pair 1 column)
  compare(${netlist} ${column} --compare ${methods})
  if(NOT rc EQUAL 0 OR NOT out MATCHES "Comparação terminada\\. Resultados salvos em ${netlist}\\.cmp\\.")
    message(FATAL_ERROR "${netlist}: status ${rc}\n${out}")
  endif()
  file(READ ${WORK}/${netlist}.cmp cmp)
  foreach(m BE:1 FE:1 TRAP:2 GEAR2:2 GEAR3:3 GEAR4:4 GEAR5:5 GEAR6:6 ADMO1:1 ADMO2:2 ADMO3:3
          ADMO4:4 ADMO5:5)
    string(REPLACE ":" ";" mo ${m})
    list(GET mo 0 method)
    list(GET mo 1 nominal)
    expect_order("${cmp}" ${method} ${nominal})
    foreach(h 1 2 3 4)
      if(NOT EXISTS ${WORK}/${netlist}_cmp_${method}_h${h}.tab)
        message(FATAL_ERROR "${netlist}_cmp_${method}_h${h}.tab missing")
      endif()
    endforeach()
  endforeach()
  # The log holds the same table as the file.
  string(FIND "${out}" "${cmp}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${netlist}: the log lacks the table of ${netlist}.cmp:\n${cmp}")
  endif()
endforeach()

# Forward Euler on the ladder: stable 2 % below h*, unstable 2 % above it; the unstable run
# is kept as a result.
compare(escada_rc 6 --compare FE --steps 5.32e-4)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\nFE +0\\.000532 +[0-9.e+-]+ +[0-9.e+-]+ +ok ")
  message(FATAL_ERROR "FE below h*: status ${rc}\n${out}")
endif()
compare(escada_rc 6 --compare FE,BE --steps 5.54e-4)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\nFE +0\\.000554 +[0-9.e+-]+ +[0-9.e+-]+ +(instável|divergiu em t=)"
   OR NOT out MATCHES "\nBE +0\\.000554 +[0-9.e+-]+ +[0-9.e+-]+ +ok ")
  message(FATAL_ERROR "FE above h*: status ${rc}\n${out}")
endif()
# The largest natural frequency, from the linearised circuit, is the theory's; with it the
# log gives h·|λ| of the step.
if(NOT out MATCHES "λ = -3682\\.5[0-9]* \\+ 0i 1/s \\(5 autovalores finitos\\)" OR NOT out MATCHES "h=0\\.000554: h·\\|λ\\| = 2\\.04")
  message(FATAL_ERROR "ladder eigenvalues:\n${out}")
endif()

# Refusals: an unknown method, a step that is not a multiple of the smallest, an unknown
# column, a bad reference; none runs anything.
foreach(bad "--compare;GEAR9" "--compare;TRAP;--steps;1e-5,3e-6" "--compare;TRAP;--reference;X"
        "--compare;TRAP;--steps;h/0")
  compare(rc_suave 2 ${bad})
  if(rc EQUAL 0 OR out MATCHES "Comparação terminada")
    message(FATAL_ERROR "${bad}: status ${rc}\n${out}")
  endif()
endforeach()
compare(rc_suave 99 --compare TRAP)
if(rc EQUAL 0 OR NOT out MATCHES "Coluna 99 não encontrada")
  message(FATAL_ERROR "unknown column: status ${rc}\n${out}")
endif()

# The stability regions without windows.
execute_process(COMMAND ${VORN} --batch --stability GEAR1,GEAR2,GEAR3,GEAR7 --png bdf.png
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "Gráfico salvo em bdf.png.\n" OR NOT EXISTS ${WORK}/bdf.png)
  message(FATAL_ERROR "--stability: status ${rc}\n${out}${err}")
endif()
foreach(bad "--stability;GEAR9;--png;x.png" "--stability;TRAP" "--stability;TRAP;rc_suave.net;--png;x.png")
  execute_process(COMMAND ${VORN} --batch ${bad} WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT rc EQUAL 2 OR EXISTS ${WORK}/x.png)
    message(FATAL_ERROR "${bad}: status ${rc}")
  endif()
endforeach()
