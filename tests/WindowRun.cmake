# What the windowed scripted tests share: a fresh work folder, a real X window on a virtual
# display (`IN_WINDOW`, which goes before the game's command), the sanitizer settings, and
# `expect`, which runs png_diff and fails the test when a check fails.
# Needs -DDIFF=<png_diff> -DWORK=<folder>; -DDISPLAY_FROM=<n> keeps parallel tests' displays apart.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(W 540)
set(H 960)
find_program(XVFB_RUN xvfb-run)
if(NOT XVFB_RUN)
  message(FATAL_ERROR "xvfb-run not found: the windowed tests need it (scripts/install-deps installs xvfb)")
endif()
if(NOT DEFINED DISPLAY_FROM)
  set(DISPLAY_FROM 90)
endif()
set(IN_WINDOW ${XVFB_RUN} --auto-servernum --server-num=${DISPLAY_FROM} "--server-args=-screen 0 1280x1024x24")
set(ENV{SDL_VIDEODRIVER} x11)
set(ENV{SDL_AUDIODRIVER} dummy)
include(${CMAKE_CURRENT_LIST_DIR}/GameLeakCheck.cmake)

function(expect)
  execute_process(COMMAND ${DIFF} ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "check failed: png_diff ${ARGN}")
  endif()
endfunction()
