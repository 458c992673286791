Common-emitter stage with a 2N2222-like model, small-signal gain
* EG and XTI only matter away from TNOM: both programs run at 27 C.
vcc vcc 0 dc 12
vin in 0 dc 0 ac 1
rsig in b1 600
cin b1 base 10u
rb1 vcc base 56k
rb2 base 0 12k
rc vcc coll 3.3k
q1 coll base emit q2n2222
re emit 0 1k
ce emit 0 220u
cout coll out 10u
rl out 0 10k
.options reltol=1e-6 abstol=1e-12 vntol=1e-9
.model q2n2222 npn(is=14.34f bf=200 br=6.092 vaf=74.03 eg=1.11 xti=3)
.ac dec 10 10 1meg
.control
set wr_singlescale
set wr_vecnames
option numdgt=12
run
let dbout = db(v(out))
let phout = 180/pi*ph(v(out))
let dbcoll = db(v(coll))
wrdata ngspice.ref dbout phout dbcoll
quit 0
.endc
.end
