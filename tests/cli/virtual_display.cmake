# For the tests that drive the real program on a virtual display: finds Xvfb and xdotool
# (VIRTUAL_DISPLAY_FOUND), leaves the platform to Qt's default, and sets
# VIRTUAL_DISPLAY_START, the shell lines that start Xvfb on a free display (its process in
# $xvfb) and export DISPLAY. In the sanitizer tree they also spare the X keyboard library's
# own strndup of a counted string the strict string checks (a read inside the system
# library, at start-up).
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
    [ -n \"$ASAN_OPTIONS\" ] && export ASAN_OPTIONS=\"$ASAN_OPTIONS:strict_string_checks=0\"")
