# The Debian package (as `make package` builds it, here with cpack into a scratch folder):
# installs under /usr the binary, its window module, the menu entry, the icons, the netlist
# type, the palette, the README, every example, the copyright file, the changelog and the
# manual page in man1 and pt/man1, nothing else; its dependencies come from dpkg-shlibdeps. Its version is the one
# `vorn --version` prints, and so are the changelog's latest entry and the manual page's.
get_filename_component(build ${VORN} DIRECTORY)
get_filename_component(cmake_bin ${CMAKE_COMMAND} DIRECTORY)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

find_program(dpkg_deb dpkg-deb)
find_program(shlibdeps dpkg-shlibdeps)
if(NOT dpkg_deb OR NOT shlibdeps)
  message(STATUS "skipped: dpkg-deb or dpkg-shlibdeps not found (Debian: dpkg-dev)")
  return()
endif()

execute_process(COMMAND ${cmake_bin}/cpack -G DEB --config ${build}/CPackConfig.cmake -B ${WORK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 600)
file(GLOB debs ${WORK}/vorn_*.deb)
list(LENGTH debs n)
if(NOT rc EQUAL 0 OR NOT n EQUAL 1)
  message(FATAL_ERROR "cpack: status ${rc}, ${n} packages\n${out}${err}")
endif()

execute_process(COMMAND ${dpkg_deb} --contents ${debs} RESULT_VARIABLE rc OUTPUT_VARIABLE listing)
# One path per line, without the ownership columns; folders end in "/".
string(REGEX REPLACE "[^\n]* \\./" "/" paths "${listing}")
string(REGEX REPLACE "\n$" "" paths "${paths}")
string(REPLACE "\n" ";" paths "${paths}")
set(want /usr/bin/vorn /usr/lib/vorn/modules/vorn_windows.so /usr/share/applications/vorn.desktop
    /usr/share/mime/packages/vorn.xml
    /usr/share/vorn/vorn.xpl /usr/share/doc/vorn/README.md /usr/share/doc/vorn/examples/README.md
    /usr/share/icons/hicolor/scalable/apps/vorn.svg /usr/share/doc/vorn/copyright
    /usr/share/doc/vorn/changelog.gz /usr/share/man/man1/vorn.1.gz
    /usr/share/man/pt/man1/vorn.1.gz)
foreach(n 16 22 24 32 48 64 128 256)
  list(APPEND want /usr/share/icons/hicolor/${n}x${n}/apps/vorn.png)
endforeach()
file(GLOB examples RELATIVE ${SRC}/examples ${SRC}/examples/*.net)
foreach(e IN LISTS examples)
  list(APPEND want /usr/share/doc/vorn/examples/${e})
endforeach()
set(files ${paths})
list(FILTER files EXCLUDE REGEX "/$")
list(SORT files)
list(SORT want)
if(NOT files STREQUAL want)
  message(FATAL_ERROR "package files:\n${listing}")
endif()
if(NOT listing MATCHES "-rwxr-xr-x root/root [^\n]* \\./usr/bin/vorn\n")
  message(FATAL_ERROR "the binary is not an executable owned by root:\n${listing}")
endif()

execute_process(COMMAND ${VORN} --version OUTPUT_VARIABLE version)
string(REGEX REPLACE "^vorn ([^\n]+)\n$" "\\1" version "${version}")
string(REPLACE "." "\\." v "${version}")
execute_process(COMMAND ${dpkg_deb} --field ${debs} Package Version Architecture Depends
  Maintainer OUTPUT_VARIABLE fields)
foreach(f "Package: vorn" "Version: ${v}\n" "Depends: [^\n]*libc6 \\(>="
          "Depends: [^\n]*libqt6widgets6" "Maintainer: Equipe do VORN <[^@>]+@[^@>]+\\.[a-z]+>")
  if(NOT fields MATCHES "${f}")
    message(FATAL_ERROR "control fields lack ${f}:\n${fields}")
  endif()
endforeach()

# The changelog's latest entry and the manual page's header name the same version.
execute_process(COMMAND ${dpkg_deb} -x ${debs} ${WORK}/root RESULT_VARIABLE rc)
find_program(gzip_bin gzip REQUIRED)
execute_process(COMMAND ${gzip_bin} -dc ${WORK}/root/usr/share/doc/vorn/changelog.gz
  OUTPUT_VARIABLE changelog)
execute_process(COMMAND ${gzip_bin} -dc ${WORK}/root/usr/share/man/man1/vorn.1.gz
  OUTPUT_VARIABLE page)
if(NOT changelog MATCHES "^vorn \\(${v}\\) " OR NOT page MATCHES "\n\\.TH VORN 1 [^\n]* \"vorn ${v}\" ")
  message(FATAL_ERROR "changelog or manual page without version ${version}")
endif()
