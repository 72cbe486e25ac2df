# The game's sound recorded by a scripted windowed run (SDL's offscreen video driver, no X server):
# the menu of level 2 with its music, a tap's button sound, the countdown's start. Two runs from
# fresh saves write the same bytes, one tick of 800 frames (1/60 s at 48 kHz) per game tick.
# Needs -DGAME=<tilefall> -DWORK=<folder>.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(ENV{SDL_VIDEODRIVER} offscreen)
set(ENV{SDL_AUDIODRIVER} dummy)
include(${CMAKE_CURRENT_LIST_DIR}/GameLeakCheck.cmake)
file(WRITE ${WORK}/run.script "4.5 press 270 700\n4.6 release 270 700\n")

foreach(run first second)
  execute_process(
    COMMAND ${GAME} --data-dir ${WORK}/${run} --seed 1 --level 2 --script ${WORK}/run.script
            --record-audio ${WORK}/${run}.wav --quit-after 6
    RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "tilefall (${run} run) exited with ${rc}")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/first.wav ${WORK}/second.wav RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "two runs of the same script recorded different sound")
endif()

# --quit-after 6 ends after the tick that reaches 6 s: 361 ticks. The header is 58 bytes (RIFF,
# an 18-byte float format chunk, fact, data), then 8 bytes a stereo float frame.
file(SIZE ${WORK}/first.wav size)
math(EXPR expected "58 + 8 * 361 * 800")
if(NOT size EQUAL expected)
  message(FATAL_ERROR "the recording holds ${size} bytes, expected ${expected} (361 ticks of 800 frames)")
endif()

# The loading screen is silent; the menu's music is not (4 s in: 8 bytes a frame after the header).
file(READ ${WORK}/first.wav start OFFSET 58 LIMIT 4096 HEX)
file(READ ${WORK}/first.wav menu OFFSET 1536058 LIMIT 4096 HEX)
if(NOT start MATCHES "^0+$")
  message(FATAL_ERROR "the recording starts with sound; the loading screen plays none")
endif()
if(menu MATCHES "^0+$")
  message(FATAL_ERROR "the recording is silent 4 s in, where the menu's music plays")
endif()
