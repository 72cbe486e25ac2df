# What the windowed scripted tests share: a fresh work folder, SDL's offscreen drivers, the
# sanitizer settings, and `expect`, which runs png_diff and fails the test when a check fails.
# Needs -DDIFF=<png_diff> -DWORK=<folder>.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(W 540)
set(H 960)
set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{SDL_AUDIODRIVER} dummy)
# Under the sanitizers: Mesa frees some memory only after its driver is unloaded, which
# LeakSanitizer cannot name; the window tests check leaks with the driver kept loaded instead.
if(DEFINED ENV{ASAN_OPTIONS})
  set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
else()
  set(ENV{ASAN_OPTIONS} "detect_leaks=0")
endif()

function(expect)
  execute_process(COMMAND ${DIFF} ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "check failed: png_diff ${ARGN}")
  endif()
endfunction()
