# Runs one example in batch mode from a fresh scratch folder: status 0, the success line,
# and its table there. -DVORN -DSRC -DWORK -DNAME [-DSETS=CONTROL=VALUE;...]
set(NETLIST ${SRC}/examples/${NAME}.net)
include(${CMAKE_CURRENT_LIST_DIR}/run_in_scratch.cmake)
if(NOT out MATCHES "Terminado com sucesso em [0-9]+ s\\. Resultados salvos em ${NAME}\\.tab\\.")
  message(FATAL_ERROR "${NAME}: no success line\n${out}")
endif()
if(NOT EXISTS ${WORK}/${NAME}.tab)
  message(FATAL_ERROR "${NAME}: no table")
endif()
