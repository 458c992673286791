# The manual page vorn(1), installed into a scratch DESTDIR: the same page under
# share/man/pt/man1 and share/man/man1; `man vorn` finds it in Portuguese and in the C
# locale, and it renders without a warning (man --warnings, that is groff -ww, and
# mandoc -T lint). Every option of the usage text and every exit status of the program are
# in it. A missing tool is skipped.
get_filename_component(build ${VORN} DIRECTORY)
set(root ${WORK}/root)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{DESTDIR} ${root})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${build} --prefix /usr
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
unset(ENV{DESTDIR})
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install: status ${rc}\n${err}")
endif()
set(man ${root}/usr/share/man)
foreach(page pt/man1/vorn.1.gz man1/vorn.1.gz)
  if(NOT EXISTS ${man}/${page})
    message(FATAL_ERROR "not installed: share/man/${page}")
  endif()
endforeach()
file(SHA256 ${man}/pt/man1/vorn.1.gz a)
file(SHA256 ${man}/man1/vorn.1.gz b)
if(NOT a STREQUAL b)
  message(FATAL_ERROR "the pages in man1 and pt/man1 differ")
endif()

# What the page must cover: the options the usage text names and the exit statuses.
file(READ ${SRC}/src/shell/command_line.cpp usage)
string(REGEX MATCHALL "--[a-z][a-z-]*" options "${usage}")
list(APPEND options --help)
list(REMOVE_DUPLICATES options)
file(STRINGS ${SRC}/src/shell/command_line.h statuses REGEX "kExit[A-Za-z]+ = [0-9]+;")
list(TRANSFORM statuses REPLACE ".* = ([0-9]+);.*" "\\1")
# ... and every table a run writes beside its netlist (nome.tab, nome.ac.tab, ...).
file(READ ${SRC}/src/shell/analyze_netlist.cpp naming)
string(REGEX MATCHALL "\\+ \"\\.[a-z.]*tab\"" tables "${naming}")
list(TRANSFORM tables REPLACE "\\+ \"(.*)\"" "nome\\1")
list(LENGTH options n_options)
list(LENGTH statuses n_statuses)
list(LENGTH tables n_tables)
if(n_options LESS 5 OR n_statuses LESS 5 OR n_tables LESS 4)
  message(FATAL_ERROR "options ${options}, statuses ${statuses}, tables ${tables}: the sources "
          "were not read")
endif()

find_program(man_bin man)
if(man_bin)
  set(ENV{MANWIDTH} 80)
  set(ENV{MANPAGER} cat)
  set(ENV{PAGER} cat)
  # -M: only the scratch tree; -L: the language man looks for, pt and then none at all.
  foreach(lang pt C)
    execute_process(COMMAND ${man_bin} --warnings -E UTF-8 -M ${man} -L ${lang} vorn
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
      message(FATAL_ERROR "man -L ${lang} vorn: status ${rc}\n${err}")
    endif()
    foreach(s "NOME\n       vorn - simulador" "SINOPSE" "CÓDIGO DE SAÍDA" "ARQUIVOS" "AMBIENTE"
              "vorn.xpl" "QT_QPA_PLATFORM" ${options} ${tables})
      string(FIND "${out}" "${s}" at)
      if(at LESS 0)
        message(FATAL_ERROR "man -L ${lang} vorn lacks ${s}:\n${out}")
      endif()
    endforeach()
    string(REGEX REPLACE ".*\nCÓDIGO DE SAÍDA(\n.*)\nARQUIVOS\n.*" "\\1" exits "${out}")
    foreach(s IN LISTS statuses)
      if(NOT exits MATCHES "\n       ([0-9]+, )*${s}(, [0-9]+)*( |\n)")
        message(FATAL_ERROR "man vorn: exit status ${s} not described:\n${exits}")
      endif()
    endforeach()
  endforeach()
  # man -l of the installed file, as a packager checks it.
  execute_process(COMMAND ${man_bin} --warnings -E UTF-8 -l ${man}/pt/man1/vorn.1.gz
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT err STREQUAL "")
    message(FATAL_ERROR "man -l: status ${rc}\n${err}")
  endif()
else()
  message(STATUS "skipped: man not found (Debian: man-db)")
endif()

find_program(mandoc_bin mandoc)
if(mandoc_bin)
  execute_process(COMMAND ${mandoc_bin} -T lint ${man}/man1/vorn.1.gz
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
    message(FATAL_ERROR "mandoc -T lint: status ${rc}\n${out}${err}")
  endif()
else()
  message(STATUS "skipped: mandoc not found (Debian: mandoc)")
endif()
