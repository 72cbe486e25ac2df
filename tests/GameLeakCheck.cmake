# Under the sanitizers: Mesa frees some memory only after its driver is unloaded, which
# LeakSanitizer cannot name; runs of the whole game check leaks with the driver kept loaded instead
# (the renderer's and the window layer's own tests do, with their suppressions).
if(DEFINED ENV{ASAN_OPTIONS})
  set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
else()
  set(ENV{ASAN_OPTIONS} "detect_leaks=0")
endif()
