# Qt is loaded only by a run that needs it. The executable itself needs no Qt library; a batch
# run without --png works without the window module; the window mode, --png and --stability,
# without the module, end with status 1 and a line that names the module, instead of crashing.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/alone)
file(COPY ${VORN} DESTINATION ${WORK}/alone)
file(COPY ${SRC}/examples/bode_rc.net DESTINATION ${WORK}/alone)
get_filename_component(exe ${VORN} NAME)
set(alone ${WORK}/alone/${exe})

# What the loader maps for the executable (ldd's own list), without running it.
set(ENV{LD_TRACE_LOADED_OBJECTS} 1)
execute_process(COMMAND ${VORN} RESULT_VARIABLE rc OUTPUT_VARIABLE libraries ERROR_VARIABLE err)
unset(ENV{LD_TRACE_LOADED_OBJECTS})
if(NOT rc EQUAL 0 OR NOT libraries MATCHES "libc\\.so" OR libraries MATCHES "Qt")
  message(FATAL_ERROR "the executable's libraries (status ${rc}):\n${libraries}${err}")
endif()

execute_process(COMMAND ${alone} --batch bode_rc.net WORKING_DIRECTORY ${WORK}/alone
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\nTerminado com sucesso em [0-9]+ s\\."
   OR NOT EXISTS ${WORK}/alone/bode_rc.ac.tab)
  message(FATAL_ERROR "batch run without the module: status ${rc}\n${out}${err}")
endif()

# Without the module, then with a file of that name that is no module: each run that needs Qt
# (a graph, the stability regions, the windows) says so before any run, and saves nothing.
foreach(module missing broken)
  if(module STREQUAL "broken")
    file(WRITE ${WORK}/alone/vorn_windows.so "not a module\n")
  endif()
  foreach(args "--batch;bode_rc.net;--png;bode.png" "--batch;--stability;GEAR2;--png;bode.png"
               "bode_rc.net;t")
    execute_process(COMMAND ${alone} ${args} WORKING_DIRECTORY ${WORK}/alone
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
    if(NOT rc EQUAL 1 OR out MATCHES "Lendo netlist" OR NOT err MATCHES "vorn: o módulo das janelas \\([^)]*vorn_windows\\.so\\) não pôde ser carregado: ")
      message(FATAL_ERROR "vorn ${args}, module ${module}: status ${rc}\n${out}${err}")
    endif()
  endforeach()
endforeach()
if(EXISTS ${WORK}/alone/bode.png)
  message(FATAL_ERROR "a picture was saved without the module")
endif()
