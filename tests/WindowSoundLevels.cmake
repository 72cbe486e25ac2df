# The loudest sounds of the game, recorded by scripted windowed runs (SDL's offscreen video
# driver) and measured with sox: the win of level 1 with its coin flight (tests/scripts/screens.txt
# up to level 2's menu) and the shop's +300 coins (tests/scripts/shop-coins.txt, a test build).
# Each run is recorded twice, with sound effects on and off (the save's VFX key): with them on no
# sample may reach full scale, and the peak may be at most 10 dB over the peak of the run without
# them (the music, and the rivals' footsteps, which no setting turns off).
# Needs -DGAME=<tilefall> -DSCRIPTS=<tests/scripts> -DWORK=<folder>.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{SDL_AUDIODRIVER} dummy)
include(${CMAKE_CURRENT_LIST_DIR}/GameLeakCheck.cmake)
find_program(SOX sox)
find_program(SQLITE3 sqlite3)
if(NOT SOX OR NOT SQLITE3)
  message(FATAL_ERROR "sox and the sqlite3 client are needed; scripts/install-deps installs them")
endif()

# Records `script` until `seconds` with sound effects `vfx` (1 on, 0 off) into ${WORK}/<name>.wav.
function(record name script seconds vfx)
  set(save ${WORK}/${name})
  execute_process(COMMAND ${GAME} --data-dir ${save} --quit-after 0 ${ARGN} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "tilefall (first run of ${name}) exited with ${rc}")
  endif()
  execute_process(COMMAND ${SQLITE3} -batch ${save}/prefs.sqlite3 "UPDATE prefs SET value = ${vfx} WHERE key = 'VFX'"
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "sqlite3 could not set VFX in ${save}")
  endif()
  execute_process(
    COMMAND ${GAME} --data-dir ${save} --seed 1 --script ${script} --record-audio ${WORK}/${name}.wav
            --quit-after ${seconds} ${ARGN}
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "tilefall (${name}) exited with ${rc}")
  endif()
endfunction()

# The peak level of a recording in hundredths of a dB of full scale (CMake counts in whole
# numbers), from `sox FILE -n stats`, which gives it to two decimals.
function(peak_centi_db file out shown)
  execute_process(COMMAND ${SOX} ${file} -n stats RESULT_VARIABLE rc ERROR_VARIABLE stats OUTPUT_QUIET)
  if(NOT rc EQUAL 0 OR NOT stats MATCHES "Pk lev dB +(-?)([0-9]+)\\.([0-9][0-9])")
    message(FATAL_ERROR "sox could not measure ${file}: ${stats}")
  endif()
  math(EXPR centi "${CMAKE_MATCH_2} * 100 + ${CMAKE_MATCH_3}")
  if(CMAKE_MATCH_1)
    math(EXPR centi "-${centi}")
  endif()
  set(${out} ${centi} PARENT_SCOPE)
  set(${shown} "${CMAKE_MATCH_1}${CMAKE_MATCH_2}.${CMAKE_MATCH_3} dB" PARENT_SCOPE)
endfunction()

foreach(run "win;${SCRIPTS}/screens.txt;22" "shop;${SCRIPTS}/shop-coins.txt;10;--test-build")
  list(POP_FRONT run name script seconds)
  record(${name} ${script} ${seconds} 1 ${run})
  record(${name}-music ${script} ${seconds} 0 ${run})
  peak_centi_db(${WORK}/${name}.wav all allShown)
  peak_centi_db(${WORK}/${name}-music.wav music musicShown)
  math(EXPR over "${all} - ${music}")
  message(STATUS "${name}: peak ${allShown}, without the effects ${musicShown}")
  if(NOT all LESS 0)
    message(FATAL_ERROR "${name}: the recording reaches full scale (peak ${allShown})")
  endif()
  if(over GREATER 1000)
    message(FATAL_ERROR "${name}: the effects peak at ${allShown}, more than 10 dB over the music's ${musicShown}")
  endif()
endforeach()
