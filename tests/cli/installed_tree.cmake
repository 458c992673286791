# `make install` into a scratch DESTDIR: every file lands below it, the layout is the one the
# program relies on (its palette in share/vorn beside bin), and the installed vorn, started
# from another folder, simulates an installed example and writes the table beside it, equal
# to the one the build tree's vorn writes.
get_filename_component(build ${VORN} DIRECTORY)
set(root ${WORK}/root)
set(prefix /usr/local)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/elsewhere ${WORK}/reference)
set(ENV{QT_QPA_PLATFORM} offscreen)

set(ENV{DESTDIR} ${root})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${build} --prefix ${prefix}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
unset(ENV{DESTDIR})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install: status ${rc}\n${out}${err}")
endif()
string(REGEX MATCHALL "-- (Installing|Up-to-date): [^\n]*" lines "${out}")
list(LENGTH lines count)
if(count LESS 10)
  message(FATAL_ERROR "install: too few files\n${out}")
endif()
foreach(l IN LISTS lines)
  string(REGEX REPLACE "^-- [A-Za-z-]+: " "" path "${l}")
  string(FIND "${path}" "${root}${prefix}/" at)
  if(NOT at EQUAL 0)
    message(FATAL_ERROR "installed outside DESTDIR and PREFIX: ${path}")
  endif()
endforeach()

set(usr ${root}${prefix})
file(GLOB examples RELATIVE ${SRC}/examples ${SRC}/examples/*.net)
file(GLOB installed_examples RELATIVE ${usr}/share/doc/vorn/examples ${usr}/share/doc/vorn/examples/*.net)
if(NOT examples STREQUAL installed_examples)
  message(FATAL_ERROR "installed examples differ:\n${examples}\n${installed_examples}")
endif()
foreach(f bin/vorn lib/vorn/modules/vorn_windows.so share/vorn/vorn.xpl
          share/applications/vorn.desktop share/mime/packages/vorn.xml share/icons/hicolor/scalable/apps/vorn.svg
          share/icons/hicolor/48x48/apps/vorn.png share/doc/vorn/README.md
          share/doc/vorn/examples/README.md share/doc/vorn/copyright share/doc/vorn/changelog.gz
          share/man/man1/vorn.1.gz share/man/pt/man1/vorn.1.gz)
  if(NOT EXISTS ${usr}/${f})
    message(FATAL_ERROR "not installed: ${f}")
  endif()
endforeach()
file(SHA256 ${SRC}/vorn.xpl want)
file(SHA256 ${usr}/bin/../share/vorn/vorn.xpl got)
if(NOT got STREQUAL want)
  message(FATAL_ERROR "the installed palette is not the shipped one")
endif()

# From a folder with no palette and no netlist, by a relative name with ".." (whose dots do
# not count for the table's name).
set(netlist ../root${prefix}/share/doc/vorn/examples/demo.net)
execute_process(COMMAND ${usr}/bin/vorn --batch ${netlist}
  WORKING_DIRECTORY ${WORK}/elsewhere RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 120)
string(REPLACE "." "\\." escaped "../root${prefix}/share/doc/vorn/examples/demo.tab")
if(NOT rc EQUAL 0 OR NOT out MATCHES "\nTerminado com sucesso em [0-9]+ s\\. Resultados salvos em ${escaped}\\.\n")
  message(FATAL_ERROR "installed vorn --batch: status ${rc}\n${out}${err}")
endif()
file(GLOB left ${WORK}/elsewhere/*)
if(left)
  message(FATAL_ERROR "the run wrote into the current folder: ${left}")
endif()

file(COPY ${SRC}/examples/demo.net DESTINATION ${WORK}/reference)
execute_process(COMMAND ${VORN} --batch demo.net WORKING_DIRECTORY ${WORK}/reference
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err TIMEOUT 120)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "build tree's vorn: status ${rc}\n${err}")
endif()
file(READ ${usr}/share/doc/vorn/examples/demo.tab got)
file(READ ${WORK}/reference/demo.tab want)
string(LENGTH "${got}" n)
if(n LESS 100 OR NOT got STREQUAL want)
  message(FATAL_ERROR "the installed program's table differs from the build tree's (${n} bytes)")
endif()

# The window mode with "t", as a file manager or a terminal in another folder starts it.
file(REMOVE ${usr}/share/doc/vorn/examples/demo.tab)
execute_process(COMMAND ${usr}/bin/vorn ../root${prefix}/share/doc/vorn/examples/demo t
  WORKING_DIRECTORY ${WORK}/elsewhere RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err
  TIMEOUT 120)
if(NOT rc EQUAL 0 OR NOT EXISTS ${usr}/share/doc/vorn/examples/demo.tab)
  message(FATAL_ERROR "installed vorn demo t: status ${rc}\n${out}${err}")
endif()
