# Runs with ".STEP" against ngspice running the same values in a control loop with `alter`
# (ngspice/steps_*.cir, run at test time; each pass writes ngspice_p<k>.ref): every step's
# table is compared with its pass. The tolerances are those of the same circuits without
# steps (cases.cmake, ac_cases.cmake): a step is an ordinary run with one value changed.

# vorn_regress_steps(<example> STEPS <n> DECK <deck.cir> COLUMNS <vorn=ref,...>
#                    [AC] [ABS <volts>] [REL <fraction of peak>] [FROM <s>])
function(vorn_regress_steps name)
  cmake_parse_arguments(R "AC" "STEPS;DECK;COLUMNS;ABS;REL;FROM" "" ${ARGN})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name})
  if(R_AC)
    set(suffix .ac.tab)
    set(compare $<TARGET_FILE:vorn_accompare>)
    set(args "--db;0.01;--deg;0.1")
  else()
    set(suffix .tab)
    set(compare $<TARGET_FILE:vorn_tabcompare>)
    set(args "--abs;${R_ABS};--rel;${R_REL}")
    if(R_FROM)
      list(APPEND args --from ${R_FROM})
    endif()
  endif()
  add_test(NAME regress.${name}.run
    COMMAND ${CMAKE_COMMAND} -DVORN=$<TARGET_FILE:vorn> -DSRC=${PROJECT_SOURCE_DIR}
            -DWORK=${work} -DNAME=${name} -DSTEPS=${R_STEPS} -DSUFFIX=${suffix}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/run_step_case.cmake)
  set_tests_properties(regress.${name}.run PROPERTIES
    LABELS regress FIXTURES_SETUP regress_${name})
  add_test(NAME regress.${name}.compare
    COMMAND ${CMAKE_COMMAND} -DCOMPARE=${compare} -DWORK=${work} -DNAME=${name}
            -DDECK=${CMAKE_CURRENT_SOURCE_DIR}/ngspice/${R_DECK} -DCOLUMNS=${R_COLUMNS}
            -DSTEPS=${R_STEPS} -DSUFFIX=${suffix} "-DARGS=${args}"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/compare_step_case.cmake)
  set_tests_properties(regress.${name}.compare PROPERTIES
    LABELS regress FIXTURES_REQUIRED regress_${name}
    SKIP_REGULAR_EXPRESSION "ngspice não encontrado")
  set(VORN_REGRESS_CASES ${VORN_REGRESS_CASES} ${name} PARENT_SCOPE)
endfunction()

# ngspice writes no row at t = 0 of a run from the initial conditions (uic): the comparison
# starts at its first row.
# The series RLC's step response for five dampings (ζ = 0.16 to 0.79), by the
# trapezoidal method at ω0·h = 6e-3: the worst difference is 6e-6 of the peak (the fixed
# step and the six digits), held to 1e-4.
vorn_regress_steps(rlc_amortecimento STEPS 5 DECK steps_rlc_amortecimento.cir
  COLUMNS "2=v(2),3=v(3)" ABS 0 REL 1e-4 FROM 2e-7)
# The RC charge for R = 1k, 2k, 4k (τ = 1, 2, 4 ms) at h/τ ≤ 0.01 by the trapezoidal method:
# the worst difference is 4e-6 of the final 1 V, held to 1e-4.
vorn_regress_steps(rc_passos STEPS 3 DECK steps_rc_passos.cir
  COLUMNS "2=v(2)" ABS 0 REL 1e-4 FROM 1e-5)
# The RC low-pass for C = 100n, 200n, 400n (the corner an octave lower at each step), within
# 0.01 dB and 0.1 degree as every frequency case.
vorn_regress_steps(bode_rc_passos STEPS 3 DECK steps_bode_rc_passos.cir AC
  COLUMNS "dB(2)=db2,fase(2)=ph2")
