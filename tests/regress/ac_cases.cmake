# Frequency analyses (.AC) against ngspice's ".ac" of an equivalent deck
# (ngspice/ac_*.cir, run at test time), with the models matched as in the transient cases.
# Every case must agree within 0.01 dB and 0.1 degree at every frequency: both programs
# solve the same linear system at the same operating point, so what is left is the
# operating point's Newton-Raphson tolerance (1e-6) and the six digits of the table.

add_executable(vorn_accompare ac_compare.cpp)
target_link_libraries(vorn_accompare PRIVATE vorn_warnings)

# vorn_regress_ac(<name> NETLIST <path> DECK <deck.cir> COLUMNS <vorn=ref,...>
#                 [SET <CONTROL=VALUE>...])
function(vorn_regress_ac name)
  cmake_parse_arguments(R "" "NETLIST;DECK;COLUMNS" "SET" ${ARGN})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name})
  add_test(NAME regress.${name}.run
    COMMAND ${CMAKE_COMMAND} -DVORN=$<TARGET_FILE:vorn> -DNETLIST=${PROJECT_SOURCE_DIR}/${R_NETLIST}
            -DWORK=${work} -DNAME=${name} "-DSETS=${R_SET}"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/run_ac_case.cmake)
  set_tests_properties(regress.${name}.run PROPERTIES
    LABELS regress FIXTURES_SETUP regress_${name})
  add_test(NAME regress.${name}.compare
    COMMAND ${CMAKE_COMMAND} -DCOMPARE=$<TARGET_FILE:vorn_accompare> -DWORK=${work}
            -DNAME=${name} -DDECK=${CMAKE_CURRENT_SOURCE_DIR}/ngspice/${R_DECK}
            -DCOLUMNS=${R_COLUMNS} -DDB=0.01 -DDEG=0.1
            -P ${CMAKE_CURRENT_SOURCE_DIR}/compare_ac_case.cmake)
  set_tests_properties(regress.${name}.compare PROPERTIES
    LABELS regress FIXTURES_REQUIRED regress_${name}
    SKIP_REGULAR_EXPRESSION "ngspice não encontrado")
  set(VORN_REGRESS_CASES ${VORN_REGRESS_CASES} ${name} PARENT_SCOPE)
endfunction()

# The examples.
vorn_regress_ac(bode_rc NETLIST examples/bode_rc.net DECK ac_bode_rc.cir
  COLUMNS "dB(2)=db2,fase(2)=ph2")
# Common emitter: mid-band gain and the lower corner of the coupling and bypass capacitors.
vorn_regress_ac(amplificador_ac NETLIST examples/amplificador_ac.net DECK ac_amplificador.cir
  COLUMNS "dB(3)=db3,fase(3)=ph3,dB(4)=db4,fase(4)=ph4,dB(7)=db7,fase(7)=ph7")

# The gallery's circuits in small signal.
vorn_regress_ac(par_diferencial_ac NETLIST tests/regress/ac/par_diferencial_ac.net
  DECK ac_par_diferencial.cir COLUMNS "dB(2)=db2,fase(2)=ph2,dB(3)=db3,fase(3)=ph3,dB(4)=db4,fase(4)=ph4")
vorn_regress_ac(filtro_ativo_ac NETLIST tests/regress/ac/filtro_ativo_ac.net
  DECK ac_filtro_ativo.cir COLUMNS "dB(2)=db2,fase(2)=ph2,dB(3)=db3,fase(3)=ph3,dB(4)=db4,fase(4)=ph4")
# The gain at the threshold, both transistors saturated: gm over the two Early conductances.
vorn_regress_ac(cmos_inverter_ac NETLIST tests/regress/ac/cmos_inverter_ac.net
  DECK ac_cmos_inverter.cir COLUMNS "dB(3)=db3,fase(3)=ph3" SET CBcmos=0)
vorn_regress_ac(transformador_ac NETLIST tests/regress/ac/transformador_ac.net
  DECK ac_transformador.cir COLUMNS "dB(2)=db2,fase(2)=ph2,dB(3)=db3,fase(3)=ph3")
vorn_regress_ac(estagio_transformador_ac NETLIST tests/regress/ac/estagio_transformador_ac.net
  DECK ac_estagio_transformador.cir COLUMNS "dB(4)=db4,fase(4)=ph4,dB(6)=db6,fase(6)=ph6")
