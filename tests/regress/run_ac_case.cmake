# Runs one netlist with ".AC" in batch mode from a fresh scratch folder: status 0, the
# success line of its frequency table, and the table there.
# -DVORN -DNETLIST=<path> -DWORK -DNAME [-DSETS=CONTROL=VALUE;...]
include(${CMAKE_CURRENT_LIST_DIR}/run_in_scratch.cmake)
if(NOT out MATCHES "Terminado com sucesso em [0-9]+ s\\. Resultados salvos em ${NAME}\\.ac\\.tab\\.")
  message(FATAL_ERROR "${NAME}: no success line\n${out}")
endif()
if(NOT EXISTS ${WORK}/${NAME}.ac.tab)
  message(FATAL_ERROR "${NAME}: no table")
endif()
