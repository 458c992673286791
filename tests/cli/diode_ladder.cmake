# write_diode_ladder(PATH FINAL_TIME): 60 sections of resistor, diode and capacitor at a
# step of 1 us, listed at every point: 2,000,000 points (about half a minute) for a final
# time of 2 s, and a share of that for less.
function(write_diode_ladder path final_time)
  set(net "Escada de diodos\nVs 1 0 SIN(0 5 1000 0 0 0 1e9)\n")
  foreach(k RANGE 1 60)
    math(EXPR next "${k} + 1")
    string(APPEND net "R${k} ${k} ${next} 100\nD${k} ${next} 0 3.7751345e-14 0.025\nC${k} ${next} 0 1e-9\n")
  endforeach()
  string(APPEND net ".TRAN ${final_time} 1e-6 BE 1\n")
  file(WRITE ${path} "${net}")
endfunction()
