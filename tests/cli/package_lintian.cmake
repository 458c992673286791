# Debian's package checker accepts the .deb that `make package` builds (here built with cpack
# into a scratch folder): lintian reports no error and no warning. Skipped when lintian is
# not installed (scripts/install-deps test installs it).
get_filename_component(build ${VORN} DIRECTORY)
get_filename_component(cmake_bin ${CMAKE_COMMAND} DIRECTORY)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

find_program(lintian lintian)
find_program(shlibdeps dpkg-shlibdeps)
if(NOT lintian OR NOT shlibdeps)
  message(STATUS "skipped: lintian or dpkg-shlibdeps not found (Debian: lintian, dpkg-dev)")
  return()
endif()

execute_process(COMMAND ${cmake_bin}/cpack -G DEB --config ${build}/CPackConfig.cmake -B ${WORK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
file(GLOB debs ${WORK}/vorn_*.deb)
list(LENGTH debs n)
if(NOT rc EQUAL 0 OR NOT n EQUAL 1)
  message(FATAL_ERROR "cpack: status ${rc}, ${n} packages\n${out}${err}")
endif()

# --info shows the informational tags too, so that a failure explains itself; only errors
# and warnings fail.
execute_process(COMMAND ${lintian} --info --display-info --fail-on error,warning ${debs}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
if(NOT rc EQUAL 0 OR out MATCHES "(^|\n)[EW]: ")
  message(FATAL_ERROR "lintian: status ${rc}\n${out}${err}")
endif()
message(STATUS "lintian: no error, no warning\n${out}")
