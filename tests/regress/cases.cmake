# One case per example. ABS is in the unit of each column (V or A), REL a fraction of the
# largest magnitude of the reference column; a point passes when |error| <= ABS + REL·peak.
# "Six digits": a table holds %g values, six significant digits, so its rounding is at most
# 5e-6 of a value; REL 1e-5 covers it with a margin of two.

# ---- closed-form references (tests/regress/exact_reference.cpp) ----

# Resistive and instantaneous circuits: the run solves each point exactly (linear, or
# Newton-Raphson to 1e-6 on a smooth curve), so only the six digits remain.
vorn_regress(divisor_resistivo EXACT divisor_resistivo COLUMNS 1,2,jV1 ABS 0 REL 1e-5)
vorn_regress(amplificador_inversor EXACT amplificador_inversor COLUMNS ent,neg,sai,jV1
  ABS 0 REL 1e-5)
vorn_regress(fontes_controladas EXACT fontes_controladas COLUMNS 1,2,3,4,5,6,7,8,9,10,11
  ABS 0 REL 1e-5)
vorn_regress(transformer EXACT transformer COLUMNS 1,2,3,jV1 ABS 0 REL 1e-5)
vorn_regress(modulador_am EXACT modulador_am COLUMNS 1,2,3,4 ABS 0 REL 1e-5)
vorn_regress(portas_logicas EXACT portas_logicas COLUMNS 1,2,3,4,5,6,7,8,9 ABS 0 REL 1e-5)
vorn_regress(ceifador_zener EXACT ceifador_zener COLUMNS 1,2 ABS 0 REL 1e-5)
# The operating point is found by gmin stepping and then Newton-Raphson to 1e-6 V.
vorn_regress(gmin_negative_resistance EXACT gmin_negative_resistance COLUMNS 1,2,jV1
  ABS 2e-6 REL 1e-5)
# Newton-Raphson on the cubic stops within 1e-6 V: ABS 2e-6 on top of the six digits.
vorn_regress(resistor_polinomial EXACT resistor_polinomial COLUMNS 1,2,jV1 ABS 2e-6 REL 1e-5)
# Every waveform on its own resistor; the noise source is held to its range [-1, 1] and
# to 0 at t = 0.
vorn_regress(formas_de_onda EXACT formas_de_onda COLUMNS 1,2,3,4,5,6 ABS 0 REL 1e-5)

# First-order steps by the trapezoidal method with h/tau = 0.01: global error at most
# (h/tau)²/12 · max(x·e^-x) = 3.1e-6 of the step, plus the six digits.
vorn_regress(rc_lowpass EXACT rc_lowpass COLUMNS 1,2,jV1 ABS 1e-5)
# The RC step beside a sine source (the example of .MEAS and .FOUR; its measures are
# compared in measure_cases.cmake): the same trapezoidal error, plus the six digits; the
# sine's slope (12.6 V/ms) over ngspice's time points, up to 1 ns off the grid, adds 1.3e-5.
vorn_regress(medidas_rc NGSPICE medidas_rc.cir COLUMNS "2=v(2),3=v(3),jV1=i(v1)" ABS 2e-5
  FROM 1e-5)
vorn_regress(rl_indutores EXACT rl_indutores COLUMNS 2,3,jL1,jV1 ABS 1e-5)
vorn_regress(indutor_girador EXACT indutor_girador COLUMNS 2,3,jV1 ABS 1e-5)
# Pulse train through RC by the trapezoidal method with h/tau = 0.1, against the exact
# answer for the input as sampled at the time points: (h/tau)²/12 = 8.3e-4 of the 1 V
# swing after each corner.
vorn_regress(demo EXACT demo COLUMNS 1,2,jV1 ABS 2e-3)
# Backward Euler, h/tau = 1e-3: first-order error up to (h/tau)/2 = 5e-4 of the 1 V step.
vorn_regress(capacitor_controlado EXACT capacitor_controlado COLUMNS 1,2,3,jV1 ABS 1e-3)
# Integrator by the trapezoidal method, w·h = 3.1e-3: (w·h)²/12 of the 0.32 V output
# (2.6e-7) plus the six digits.
vorn_regress(integrador_opamp EXACT integrador_opamp COLUMNS 1,2,3 ABS 3e-6)
# Second-order low-pass by the trapezoidal method, w0·h = 7.1e-3: (w0·h)²/12 = 4.2e-6 of
# the step, plus the six digits.
vorn_regress(filtro_ativo EXACT filtro_ativo COLUMNS 2,3,4,jV1 ABS 2e-5)
# LC tank by the trapezoidal method: no damping, but a phase lag of (w0·h)³/12 per step,
# 5.3e-3 rad over the 2000 steps, on a 1 V cosine.
vorn_regress(lc_tank EXACT lc_tank COLUMNS 1,jL1 ABS 1e-2)
# Series RLC by Gear 2 from the history held constant before t = 0: the step at t = 0
# costs the first steps an error of order w0·h = 0.01 of the 1 V step (measured 4.4e-3).
vorn_regress(rlc_series EXACT rlc_series COLUMNS 2,3,jL1,jV1 ABS 1e-2)

# ---- ngspice references (tests/regress/ngspice/*.cir, run at test time) ----
# ngspice integrates with its own variable step under tight tolerances (reltol 1e-6), so the
# differences below are mostly the fixed-step error of the run; the reason of each limit
# is given with it. TIME_TOL lets an edge fall up to that much earlier or later (switching
# is decided at the run's time points, ngspice finds the crossing itself).

# Linear circuits with coupled inductors: trapezoidal steps of 1e-8 s at 10 kHz leave
# (w·h)²/12 = 3e-8; the six digits dominate.
vorn_regress(coupled_inductors NGSPICE coupled_inductors.cir
  COLUMNS "2=v(2),3=v(3),jL1=i(l1),jL2=i(l2)" ABS 0 REL 2e-5)
# RLC driven at resonance, w·h = 0.032: the trapezoidal method shifts the resonance by
# (w·h)²/12 = 8e-5, which at Q = 3.16 moves the response by about 6e-4 of its peak.
vorn_regress(ressonancia_rlc NGSPICE ressonancia_rlc.cir COLUMNS "2=v(2),3=v(3),jL1=i(l1)"
  ABS 0 REL 2e-3)
# Bipolar amplifiers in the active region (the same Ebers-Moll currents in both programs):
# coupling capacitors by the trapezoidal method at w·h = 6e-3 and the six digits.
vorn_regress(common_emitter NGSPICE common_emitter.cir
  COLUMNS "2=v(2),3=v(3),4=v(4),7=v(7),jVCC=i(vcc)" ABS 0 REL 2e-4)
vorn_regress(par_diferencial NGSPICE par_diferencial.cir
  COLUMNS "2=v(2),3=v(3),4=v(4),jVCC=i(vcc)" ABS 0 REL 2e-5)
# Mirror driven into saturation: there the two Early formulations differ by the
# base-collector injection times vce/VA (about 1e-4 of the current, measured 2e-4).
vorn_regress(espelho_corrente NGSPICE espelho_corrente.cir
  COLUMNS "2=v(2),3=v(3),4=v(4),jVCC=i(vcc),jVL=i(vl)" ABS 0 REL 5e-4)
# Transformer-coupled stage, trapezoidal steps of 1e-7 s; the first steps after the
# operating point carry the start of the coupled inductors (8e-4 of the small secondary).
vorn_regress(estagio_transformador NGSPICE estagio_transformador.cir
  COLUMNS "3=v(3),4=v(4),5=v(5),6=v(6),jL1=i(l1),jL2=i(l2)" ABS 0 REL 2e-3)
# Half-wave rectifier: the first charging surge of 100 µF (0.3 A in under a millisecond)
# is spread over the 0.1 ms steps, so the comparison starts after the first cycle; then
# diode conduction starts within one step (TIME_TOL) and the rest is six digits.
vorn_regress(rectifier_filter NGSPICE rectifier_filter.cir COLUMNS "1=v(1),2=v(2),jV1=i(v1)"
  ABS 0 REL 1e-4 FROM 0.02 TIME_TOL 1e-4)
# Bridge rectifier: conduction starts within one 20 µs step; measured 1e-3 of the peak
# current at the turn-on surge.
vorn_regress(retificador_onda_completa NGSPICE retificador_onda_completa.cir
  COLUMNS "1=v(1),2=v(2),3=v(3),jV1=i(v1)" ABS 0 REL 3e-3 TIME_TOL 2e-5)
# CMOS gates (MOS level 1, gate capacitors off): edges of 0.1 µs sampled every 1 ns, the
# output edge placed within one step; the remaining error is the trapezoidal step on
# the fast output slope (measured 3e-4 of the supply current).
vorn_regress(cmos_inverter NGSPICE cmos_inverter.cir COLUMNS "2=v(2),3=v(3),jVDD=i(vdd)"
  ABS 0 REL 2e-3 TIME_TOL 1e-9 SET CBcmos=0)
vorn_regress(nand_cmos NGSPICE nand_cmos.cir COLUMNS "2=v(2),3=v(3),4=v(4),5=v(5),jVDD=i(vdd)"
  ABS 0 REL 2e-3 TIME_TOL 1e-9 SET CBcmos=0)
# Switches: a run closes or opens a switch at the first time point past the crossing,
# up to one step (1 µs) after ngspice. The switched RC is integrated by backward Euler
# with h/tau = 0.011, an error of up to (h/2tau) = 5.5e-3 of the 10 V swing (measured 2e-3).
vorn_regress(switched_rc NGSPICE switched_rc.cir COLUMNS "2=v(2),4=v(4),5=v(5),6=v(6)"
  ABS 0 REL 5e-3 TIME_TOL 1e-6)
vorn_regress(chopper NGSPICE chopper.cir COLUMNS "3=v(3),4=v(4),5=v(5),6=v(6)"
  ABS 0 REL 2e-4 TIME_TOL 1e-6)
# Ring oscillator of gate macromodels (behavioural sources in ngspice): the edges agree
# within 5 ns, one step; then the trapezoidal error on 1 µs time constants.
vorn_regress(gate_ring NGSPICE gate_ring.cir COLUMNS "1=v(1),2=v(2),3=v(3),4=v(4)"
  ABS 0 REL 1e-4 FROM 1e-9 TIME_TOL 5e-9)
# Astable: the emitter resistors and collector capacitors slow its regenerative edges to
# about 2 µs, which the run and ngspice place within 0.2 µs of each other over the whole
# 5 ms (measured), hence TIME_TOL 1 µs; the worst remaining difference is 5e-4 of the
# peak. The start from the initial conditions is solved differently (ngspice takes no
# operating point at t = 0 with uic), so the first 50 µs are left out. It runs with the
# default settings (#15).
vorn_regress(multivibrador_astavel NGSPICE multivibrador_astavel.cir
  COLUMNS "2=v(2),3=v(3),4=v(4),5=v(5)" ABS 0 REL 1e-3 FROM 5e-5 TIME_TOL 1e-6)
# PWL, EXP and SFFM sources through RC filters by the trapezoidal method, steps of 1 µs:
# h/tau is 2e-3 and 5e-3 on the PWL and EXP filters, (h/tau)²/12 at most 2e-6 of the swing;
# the SFFM carrier and its side bands reach 2.75 kHz, (w·h)²/12 = 2.5e-5 of the amplitude
# through tau = 50 µs; the six digits on top. The small currents of the operating point
# (gmin and the conductances beside the capacitors) are below ABS. ngspice writes its
# points at the table's times by interpolating between its own, which cuts the corner of
# the EXP source at td2 (3e-4 V/µs there): TIME_TOL 2e-7, its largest step.
vorn_regress(fontes_pwl_exp_sffm NGSPICE fontes_pwl_exp_sffm.cir
  COLUMNS "1=v(1),2=v(2),3=v(3),4=v(4),5=v(5),6=v(6),jV1=i(v1),jV2=i(v2),jV3=i(v3)"
  ABS 1e-8 REL 5e-5 TIME_TOL 2e-7)
# A PWL of 1000 points written over "+" lines with commas between time and value, into
# an RC from IC=0.2 with a lower-case uic: ngspice reads the deck as written. The fixed step
# of 5 µs lands on every corner of the input; the trapezoidal error on tau = 1 ms is
# (h/tau)²/12 = 2e-6 of the swing (measured 2.0e-6). ngspice writes no row at t = 0 with
# uic: the comparison starts at the first step.
vorn_regress(pwl_amostrado NGSPICE pwl_amostrado.cir COLUMNS "1=v(1),2=v(2),jV1=i(v1)"
  ABS 5e-6 REL 1e-5 FROM 5e-6)

# ---- circuits that converge only with the further aids (#32) ----
# Regenerative switchings with no junction capacitance (or a small one): where gmin
# stepping gives up at the point of a switching, junction limiting with restarts reaches
# the other side. The runs keep the default settings, "Tentar outros auxílios quando estes
# falharem" among them.
# The textbook astable: its period, measured from the fourth rising edge of a collector
# (the start from the operating point is solved differently: ngspice needs unequal bases
# to start). Measured 666.0 µs against 665.9 µs; the edges fall on the 1 µs time points.
vorn_regress(multivibrador_classico NGSPICE multivibrador_classico.cir COLUMNS "2=v(2)"
  PERIOD 4.5 FROM 1e-3 REL 0.02)
# Schmitt triggers: each edge placed within two steps of ngspice's (TIME_TOL); between
# edges backward Euler on the small junction or gate capacitors leaves the six digits and
# the operating point's Newton tolerance (measured 1.4e-5 V).
vorn_regress(schmitt_bipolar NGSPICE schmitt_bipolar.cir
  COLUMNS "3=v(3),4=v(4),5=v(5),6=v(6),7=v(7)" ABS 0 REL 1e-4 TIME_TOL 2e-6)
vorn_regress(schmitt_nmos NGSPICE schmitt_nmos.cir COLUMNS "3=v(3),4=v(4),5=v(5),6=v(6)"
  ABS 0 REL 1e-4 TIME_TOL 2e-6 SET CBcmos=0)
# Emitter-coupled astable: its period of about 0.11 ms by Gear 2 with 0.2 µs steps, the
# edges on the time points (measured 0.6 % short of ngspice's).
vorn_regress(astavel_emissores NGSPICE astavel_emissores.cir COLUMNS "2=v(2)"
  PERIOD 5 FROM 5e-4 REL 0.02)
