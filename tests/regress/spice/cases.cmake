# SPICE decks written for the importer (tests/regress/spice/*.cir, *.sp), each run as it
# stands by ngspice and through the importer by VORN, their key values compared. The decks
# keep to the region where VORN's device models and SPICE's agree (no junction capacitances,
# no series resistances of the transistors; the diode's RS is mapped as a resistor).

# vorn_spice_deck(<name> DECK <file> TABLE <suffix> TOOL tab|dc|ac ARGS <tool arguments>
#                 [SET <CONTROL=VALUE>...] [EXPECT <regex of the translation log>])
function(vorn_spice_deck name)
  cmake_parse_arguments(S "" "DECK;TABLE;TOOL;ARGS;EXPECT" "SET" ${ARGN})
  if(S_TOOL STREQUAL "dc")
    set(tool $<TARGET_FILE:vorn_dccompare>)
  elseif(S_TOOL STREQUAL "meas")
    set(tool meas)
  elseif(S_TOOL STREQUAL "ac")
    set(tool $<TARGET_FILE:vorn_accompare>)
  else()
    set(tool $<TARGET_FILE:vorn_tabcompare>)
  endif()
  add_test(NAME regress.spice.${name}
    COMMAND ${CMAKE_COMMAND} -DVORN=$<TARGET_FILE:vorn>
            -DDECK=${CMAKE_CURRENT_SOURCE_DIR}/spice/${S_DECK}
            -DWORK=${CMAKE_CURRENT_BINARY_DIR}/spice/${name} -DTABLE=${S_TABLE}
            -DCOMPARE=${tool} "-DARGS=${S_ARGS}" "-DSETS=${S_SET}" "-DEXPECT=${S_EXPECT}"
            -P ${CMAKE_CURRENT_SOURCE_DIR}/spice/run_spice_deck.cmake)
  set_tests_properties(regress.spice.${name} PROPERTIES
    LABELS regress SKIP_REGULAR_EXPRESSION "ngspice não encontrado")
endfunction()

# A step into an RC low-pass: the edge is 1 µs in ngspice and one 10 µs step in VORN.
vorn_spice_deck(rc_transiente DECK rc_transiente.cir TABLE .tab TOOL tab
  ARGS "--columns out=v(out),in=v(in) --abs 2e-3 --time-tol 2e-5")
# A half-wave rectifier: the diode's IS, N (VT = N·kT/q at 27 °C) and RS, as a resistor.
vorn_spice_deck(retificador_diodo DECK retificador_diodo.cir TABLE .tab TOOL tab
  ARGS "--columns out=v(out) --abs 2e-3 --time-tol 4e-5"
  EXPECT "D1 d1_a out 2.5e-09 0.0465")
# A common-emitter stage's Bode plot: BF, BR, IS and VAF onto the Ebers-Moll model; the two
# Early-effect forms differ by vbe/VAF, a few hundredths of a dB.
vorn_spice_deck(amplificador_bjt DECK amplificador_bjt.sp TABLE .ac.tab TOOL ac
  ARGS "--columns dB(out)=dbout,fase(out)=phout,dB(coll)=dbcoll --db 0.05 --deg 0.5"
  EXPECT "parâmetro EG do modelo Q2N2222 sem equivalente no VORN: ignorado")
# A CMOS inverter's transfer curve from level-1 models (KP, VTO, LAMBDA, GAMMA, PHI, LD).
# VORN's gate capacitors are conductances EG0 at the operating point: 1e-15 S here, as in
# the inverter of dc_cases.cmake.
vorn_spice_deck(inversor_cmos DECK inversor_cmos.cir TABLE .dc.tab TOOL dc
  ARGS "--columns out=v(out),jVdd=i(vdd)" SET EG0=1e-15)
# Nested subcircuits flattened: the inner node xl1.mid is renamed, the map at the top.
vorn_spice_deck(subcircuitos_aninhados DECK subcircuitos_aninhados.cir TABLE .tab TOOL tab
  ARGS "--columns n1=v(n1),final=v(final),n_1=v(xl1.mid) --abs 2e-3 --time-tol 1e-5"
  EXPECT "nó n_1 = xl1.mid")
# A Sallen-Key low-pass whose capacitors come from .param expressions.
vorn_spice_deck(parametros DECK parametros.cir TABLE .ac.tab TOOL ac
  ARGS "--columns dB(out)=dbout,fase(out)=phout --db 0.01 --deg 0.1"
  EXPECT "cval = 5.62697697")
# .meas lines translated with the translation's names and measured by VORN, each against
# the value ngspice prints (the 1 µs edge is one 5 µs step in VORN: 0.2 %).
vorn_spice_deck(medida DECK medida.cir TABLE .meas TOOL meas ARGS "2e-3 1e-6"
  EXPECT "-> .MEAS tran tdelay trig v\\(in\\) val=0.5 rise=1 targ v\\(out\\)")
