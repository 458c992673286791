# Included by the scripts that run one netlist in batch mode: a fresh scratch folder WORK
# with NETLIST copied in as NAME.net, VORN run there with each CONTROL=VALUE of SETS, the log
# kept as NAME.log, and status 0 required. Leaves the log in `out` and `err`.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(COPY_FILE ${NETLIST} ${WORK}/${NAME}.net)
set(ENV{QT_QPA_PLATFORM} offscreen)
set(args --batch ${NAME}.net)
foreach(s IN LISTS SETS)
  list(APPEND args --set ${s})
endforeach()
execute_process(COMMAND ${VORN} ${args}
  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 300)
file(WRITE ${WORK}/${NAME}.log "${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${NAME}: status ${rc}\n${out}${err}")
endif()
