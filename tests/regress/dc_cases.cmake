# Operating points (.OP) and DC sweeps (.DC) against ngspice's "op" and "dc" of an equivalent
# deck (ngspice/dc_*.cir, run at test time), with the models matched as in the transient
# cases (VT = 25 mV at 16.9627 °C). Every value must agree within 1e-4 of ngspice's, or
# within 1 mV / 1 µA: both programs solve the same equations, so what is left is the
# Newton-Raphson tolerances and the six digits of the table.

add_executable(vorn_dccompare dc_compare.cpp)
target_link_libraries(vorn_dccompare PRIVATE vorn_warnings)

# vorn_regress_dc(<name> NETLIST <path> DECK <deck.cir> COLUMNS <vorn=ref,...>
#                 OPCOLUMNS <vorn=ref,...> [SET <CONTROL=VALUE>...])
function(vorn_regress_dc name)
  cmake_parse_arguments(R "" "NETLIST;DECK;COLUMNS;OPCOLUMNS" "SET" ${ARGN})
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name})
  add_test(NAME regress.${name}.run
    COMMAND ${CMAKE_COMMAND} -DVORN=$<TARGET_FILE:vorn> -DNETLIST=${PROJECT_SOURCE_DIR}/${R_NETLIST}
            -DWORK=${work} -DNAME=${name} "-DSETS=${R_SET}"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/run_dc_case.cmake)
  set_tests_properties(regress.${name}.run PROPERTIES
    LABELS regress FIXTURES_SETUP regress_${name})
  add_test(NAME regress.${name}.compare
    COMMAND ${CMAKE_COMMAND} -DCOMPARE=$<TARGET_FILE:vorn_dccompare> -DWORK=${work}
            -DNAME=${name} -DDECK=${CMAKE_CURRENT_SOURCE_DIR}/ngspice/${R_DECK}
            -DCOLUMNS=${R_COLUMNS} -DOPCOLUMNS=${R_OPCOLUMNS}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/compare_dc_case.cmake)
  set_tests_properties(regress.${name}.compare PROPERTIES
    LABELS regress FIXTURES_REQUIRED regress_${name}
    SKIP_REGULAR_EXPRESSION "ngspice não encontrado")
  set(VORN_REGRESS_CASES ${VORN_REGRESS_CASES} ${name} PARENT_SCOPE)
endfunction()

# A diode with its series resistor: the I-V curve through the knee.
vorn_regress_dc(diodo_serie_dc NETLIST tests/regress/dc/diodo_serie_dc.net DECK dc_diodo_serie.cir
  COLUMNS "2=v(2),jV1=i1" OPCOLUMNS "2=v(2),jV1=i1")
# A Zener-like clamp: a diode in series with a 4.3 V source holds the output near 5 V.
vorn_regress_dc(grampo_dc NETLIST tests/regress/dc/grampo_dc.net DECK dc_grampo.cir
  COLUMNS "2=v(2),jV1=i1" OPCOLUMNS "2=v(2),jV1=i1")
# The CMOS inverter's transfer curve. VORN takes the gate capacitors at the operating point
# as conductances EG0 (1e-9 S by default), which would leak between input and output: EG0 is
# set to 1e-15 S here.
vorn_regress_dc(inversor_cmos_dc NETLIST examples/inversor_cmos_dc.net DECK dc_inversor_cmos.cir
  COLUMNS "3=v(3),jVDD=ivdd" OPCOLUMNS "3=v(3),jVDD=ivdd" SET EG0=1e-15)
# A bipolar transistor's output characteristics: Ic against Vce for five base currents.
vorn_regress_dc(caracteristicas_bipolar NETLIST examples/caracteristicas_bipolar.net
  DECK dc_caracteristicas_bipolar.cir COLUMNS "b=v(b),ic=v(ic),jVCE=ivce"
  OPCOLUMNS "b=v(b),ic=v(ic),jVCE=ivce"
)
# A differential pair's transfer curve: both collectors against the input difference.
vorn_regress_dc(par_diferencial_dc NETLIST tests/regress/dc/par_diferencial_dc.net
  DECK dc_par_diferencial.cir COLUMNS "2=v(2),4=v(4),3=v(3)" OPCOLUMNS "2=v(2),4=v(4),3=v(3)"
)
