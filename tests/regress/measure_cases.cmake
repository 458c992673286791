# .MEAS and .FOUR against ngspice's .meas and .four on the same circuits (meas/*.net and
# ngspice/meas_*.cir, run at test time; skipped when ngspice is missing). Both interpolate
# linearly between their own time points; what is left is the table's six digits (1e-5 of
# the value), the rows each program has near a band's end (ngspice takes its MAX and AVG
# over its rows up to the first past TO, VORN interpolates TO itself: 2e-5 on the RC), and
# for the CMOS edges the 1 ns step of the table against ngspice's 0.2 ns (0.1 ns allowed).

# vorn_regress_measures(<name> MEASURES <name:abs:rel;…> [FOUR <column> FOUR_REL <r>]
#                       [NETLIST <path>] [SET <CONTROL=VALUE>…])
# The netlist is meas/<name>.net unless NETLIST names one (from the repository's root).
function(vorn_regress_measures name)
  cmake_parse_arguments(R "" "FOUR;FOUR_REL;NETLIST" "MEASURES;SET" ${ARGN})
  if(R_NETLIST)
    set(netlist ${PROJECT_SOURCE_DIR}/${R_NETLIST})
  else()
    set(netlist ${CMAKE_CURRENT_SOURCE_DIR}/meas/${name}.net)
  endif()
  add_test(NAME regress.${name}.measures
    COMMAND ${CMAKE_COMMAND} -DVORN=$<TARGET_FILE:vorn>
            -DNETLIST=${netlist}
            -DDECK=${CMAKE_CURRENT_SOURCE_DIR}/ngspice/${name}.cir
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/${name} -DNAME=${name} "-DMEASURES=${R_MEASURES}"
            "-DFOUR=${R_FOUR}" -DFOUR_REL=${R_FOUR_REL} "-DSETS=${R_SET}"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/compare_measures.cmake)
  set_tests_properties(regress.${name}.measures PROPERTIES LABELS regress
    SKIP_REGULAR_EXPRESSION "ngspice não encontrado")
endfunction()

vorn_regress_measures(meas_rc
  MEASURES "tau:0:1e-5;subida:0:1e-5;vmax:0:2e-5;vmed:0:2e-5;area:0:1e-5;v25:0:1e-5;srms:0:1e-5;spp:0:1e-5;smin:0:1e-5;periodo:0:1e-5;queda:0:1e-5;corr:0:1e-5;ult:0:1e-5"
  FOUR "v(3)" FOUR_REL 1e-5 NETLIST examples/medidas_rc.net)
vorn_regress_measures(meas_bode MEASURES "fc:0:1e-5;g100:0:1e-5;f45:0:1e-5;gmax:1e-6:1e-3")
vorn_regress_measures(meas_cmos MEASURES "tphl:1e-10:0;tplh:1e-10:0;tsub:1e-10:0" SET CBcmos=0)
vorn_regress_measures(meas_poli MEASURES "" FOUR "v(2)" FOUR_REL 1e-4)
# A diode and resistor swept in DC: the 6-digit table against ngspice's own values of the
# curved v(2) between the 10 mV points (measured 9e-6 on the crossing).
vorn_regress_measures(meas_dc MEASURES "vliga:0:2e-5;id3:0:1e-5;vdmax:0:1e-5")
# Bands past the run, cut to it by both. ngspice's AVG and MAX near a cut band's end take its
# own rows (MAX of FROM=-1m TO=2m at 1.99926 ms, 1e-4 below the closed form VORN gives).
vorn_regress_measures(meas_faixa
  MEASURES "tarde:0:1e-5;mtarde:0:3e-5;atarde:0:1e-5;rtarde:0:1e-5;mcedo:0:3e-4;vcedo:0:2e-4;mtoda:0:1e-5;quando:0:1e-5")
