# Fails when an example of examples/ has no regression case in cases.cmake.
if(NOT MISSING STREQUAL "")
  message(FATAL_ERROR "examples without a reference in tests/regress/cases.cmake: ${MISSING}")
endif()
