# For the tests that drive the real program on a virtual display: finds Xvfb and xdotool
# (VIRTUAL_DISPLAY_FOUND), leaves the platform to Qt's default, and sets
# VIRTUAL_DISPLAY_START, the shell lines that start Xvfb on a free display (its process in
# $xvfb) and export DISPLAY. In the sanitizer tree they also spare the X keyboard library's
# own strndup of a counted string the strict string checks (a read inside the system
# library, at start-up).
#
# The lines also define what the scripts wait with, so that a loaded machine only makes
# them slower: each wait is for a condition, bounded by wall-clock seconds that only a hang
# reaches, never a fixed pause.
#   step TEXT           notes how far the script came, in steps.txt
#   wait_for S CMD...   runs CMD until it succeeds, at most S seconds and while the program
#                       ($pid, once set) runs; notes a give-up
#   shown TITLE         the shown window titled exactly TITLE, its id in $found (xdotool's
#                       search ignores case: --onlyvisible keeps out Qt's hidden "vorn")
#   lines_at_least N F  file F holds at least N lines
#   end_display         ends Xvfb and waits for it, so that the next test's display starts
#                       after this one has gone
# virtual_display_report (in CMake) reads back steps.txt, err.txt and xdotool's errors for a
# failure message.
find_program(XVFB Xvfb)
find_program(XDOTOOL xdotool)
set(VIRTUAL_DISPLAY_FOUND FALSE)
if(XVFB AND XDOTOOL)
  set(VIRTUAL_DISPLAY_FOUND TRUE)
endif()
unset(ENV{QT_QPA_PLATFORM})
set(VIRTUAL_DISPLAY_START "
    '${XVFB}' -displayfd 3 -screen 0 1024x768x24 3> display.txt 2> /dev/null & xvfb=$!
    n=0
    until [ -s display.txt ]; do n=$((n + 1)); [ $n -gt 600 ] && break; sleep 0.05; done
    export DISPLAY=:$(cat display.txt)
    [ -n \"$ASAN_OPTIONS\" ] && export ASAN_OPTIONS=\"$ASAN_OPTIONS:strict_string_checks=0\"
    : > steps.txt
    step() { echo \"$*\" >> steps.txt; }
    wait_for() {
      wait_end=$(( $(date +%s) + $1 )); shift
      until \"$@\"; do
        if [ -n \"$pid\" ] && ! kill -0 $pid 2> /dev/null; then
          step \"the program (process $pid) has ended; gave up waiting for: $*\"
          return 1
        fi
        if [ $(date +%s) -ge $wait_end ]; then
          kill -0 $xvfb 2> /dev/null || step \"the virtual display's Xvfb (process $xvfb) has ended\"
          step \"gave up waiting for: $*\"
          return 1
        fi
        sleep 0.05
      done
    }
    shown() {
      found=$('${XDOTOOL}' search --onlyvisible --name \"^$1$\" 2>> xdotool.txt | head -1)
      [ -n \"$found\" ]
    }
    lines_at_least() { [ -s \"$2\" ] && [ $(wc -l < \"$2\") -ge $1 ]; }
    end_display() { kill $xvfb 2> /dev/null; wait $xvfb 2> /dev/null; }
    step \"display $DISPLAY\"")

# Appends to `var` what the script in `dir` noted and what the program and xdotool wrote on
# their error output.
function(virtual_display_report var dir)
  set(text "${${var}}")
  foreach(f steps.txt err.txt xdotool.txt)
    if(EXISTS ${dir}/${f})
      file(READ ${dir}/${f} body)
      string(APPEND text "\n--- ${f}:\n${body}")
    endif()
  endforeach()
  set(${var} "${text}" PARENT_SCOPE)
endfunction()
