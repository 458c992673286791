# `vorn --version` prints the name and the version, the package's (CPackConfig.cmake holds
# what CMakeLists.txt gave it), and ends with status 0, before any window or run. Only as
# the first argument: after --batch it is an unknown option.
get_filename_component(build ${VORN} DIRECTORY)
include(${build}/CPackConfig.cmake)
if(NOT CPACK_PACKAGE_VERSION STREQUAL "2.1a")
  message(FATAL_ERROR "package version ${CPACK_PACKAGE_VERSION}, the start line says 2.1a")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# No display and no platform: --version must not need Qt.
unset(ENV{QT_QPA_PLATFORM})
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})

foreach(args "--version" "--version;amp;t")
  execute_process(COMMAND ${VORN} ${args} WORKING_DIRECTORY ${WORK}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "vorn ${CPACK_PACKAGE_VERSION}\n" OR NOT err STREQUAL "")
    message(FATAL_ERROR "vorn ${args}: status ${rc}\n[${out}]\n[${err}]")
  endif()
endforeach()
file(GLOB left ${WORK}/*)
if(left)
  message(FATAL_ERROR "vorn --version wrote files: ${left}")
endif()

execute_process(COMMAND ${VORN} --batch a.net --version WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
if(NOT rc EQUAL 2 OR NOT err MATCHES "^vorn: opção desconhecida: --version\n")
  message(FATAL_ERROR "vorn --batch a.net --version: status ${rc}\n${out}${err}")
endif()
