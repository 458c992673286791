# Runs one netlist with ".OP" and ".DC" in batch mode from a fresh scratch folder: status 0,
# the success lines of both tables, and the tables there.
# -DVORN -DNETLIST=<path> -DWORK -DNAME [-DSETS=CONTROL=VALUE;...]
include(${CMAKE_CURRENT_LIST_DIR}/run_in_scratch.cmake)
foreach(kind op dc)
  if(NOT out MATCHES "Terminado com sucesso em [0-9]+ s\\. Resultados salvos em ${NAME}\\.${kind}\\.tab\\.")
    message(FATAL_ERROR "${NAME}: no success line for ${NAME}.${kind}.tab\n${out}")
  endif()
endforeach()
