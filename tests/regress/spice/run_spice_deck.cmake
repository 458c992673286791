# One SPICE deck of this folder, run twice: by ngspice as it stands (its .control block
# writes ngspice.ref with wrdata) and by VORN through the importer (the deck's extension
# makes it a SPICE deck; the .control block is left out with a note). The table VORN writes
# is then compared with ngspice's by the comparison tool of the analysis.
# -DVORN -DDECK -DWORK -DTABLE=<suffix: .tab, .ac.tab, .dc.tab> -DCOMPARE=<tool>
# -DARGS=<the tool's arguments after the two files> [-DSETS=<CONTROL=VALUE;...>]
# [-DEXPECT=<regex the translation log must hold>]
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/vorn ${WORK}/ngspice)
get_filename_component(deckName ${DECK} NAME)
get_filename_component(stem ${DECK} NAME_WE)
file(COPY ${DECK} DESTINATION ${WORK}/vorn)
file(COPY ${DECK} DESTINATION ${WORK}/ngspice)
set(sets "")
foreach(s IN LISTS SETS)
  list(APPEND sets --set ${s})
endforeach()
execute_process(COMMAND ${VORN} --batch ${deckName} ${sets}
  WORKING_DIRECTORY ${WORK}/vorn RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 300)
file(WRITE ${WORK}/vorn.log "${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${deckName}: VORN failed (${rc})\n${out}${err}")
endif()
if(NOT out MATCHES "Tradução: [0-9]+ linhas traduzidas")
  message(FATAL_ERROR "${deckName}: no translation count in the log\n${out}")
endif()
if(NOT "${EXPECT}" STREQUAL "" AND NOT out MATCHES "${EXPECT}")
  message(FATAL_ERROR "${deckName}: the log lacks \"${EXPECT}\"\n${out}")
endif()
if(NOT EXISTS ${WORK}/vorn/${stem}.vorn.net)
  message(FATAL_ERROR "${deckName}: no translation ${stem}.vorn.net")
endif()
find_program(NGSPICE_EXE ngspice)
if(NOT NGSPICE_EXE)
  message("ngspice não encontrado: comparação de ${deckName} com ngspice pulada")
  return()
endif()
execute_process(COMMAND ${NGSPICE_EXE} -b ${deckName}
  WORKING_DIRECTORY ${WORK}/ngspice RESULT_VARIABLE rc OUTPUT_VARIABLE nout ERROR_VARIABLE nerr
  TIMEOUT 300)
file(WRITE ${WORK}/ngspice.log "${nout}${nerr}")
if(COMPARE STREQUAL "meas")
  # Measurements: every one in VORN's NAME.meas against the "name = value" line ngspice
  # prints for it; ARGS is "<relative> <absolute>" tolerance.
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${deckName}: ngspice failed (${rc})\n${nout}${nerr}")
  endif()
  separate_arguments(tol UNIX_COMMAND "${ARGS}")
  list(GET tol 0 rel)
  list(GET tol 1 abs)
  file(STRINGS ${WORK}/vorn/${stem}.meas rows)
  list(GET rows 0 names)
  list(GET rows 1 values)
  separate_arguments(names UNIX_COMMAND "${names}")
  separate_arguments(values UNIX_COMMAND "${values}")
  set(i 0)
  foreach(name IN LISTS names)
    list(GET values ${i} mine)
    math(EXPR i "${i} + 1")
    if(NOT nout MATCHES "\n${name} *= *([-+0-9.eE]+)")
      message(FATAL_ERROR "${deckName}: ngspice printed no ${name}\n${nout}")
    endif()
    set(theirs ${CMAKE_MATCH_1})
    execute_process(COMMAND awk "BEGIN { d = ${mine} - (${theirs}); if (d < 0) d = -d;
                                 t = ${theirs}; if (t < 0) t = -t;
                                 exit !(d <= ${abs} + ${rel} * t) }" RESULT_VARIABLE bad)
    message("${name}: VORN ${mine}, ngspice ${theirs}")
    if(NOT bad EQUAL 0)
      message(FATAL_ERROR "${deckName}: ${name} differs from ngspice's")
    endif()
  endforeach()
  return()
endif()
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/ngspice/ngspice.ref)
  message(FATAL_ERROR "${deckName}: ngspice failed (${rc})\n${nout}${nerr}")
endif()
separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND ${COMPARE} ${WORK}/vorn/${stem}${TABLE} ${WORK}/ngspice/ngspice.ref ${args}
  RESULT_VARIABLE rc OUTPUT_VARIABLE cout ERROR_VARIABLE cerr)
message("${cout}${cerr}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${deckName}: VORN's table differs from ngspice's")
endif()
