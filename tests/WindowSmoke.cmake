# A scripted windowed run in a window on a virtual X display: the loading screen, the menu of level 2,
# a tap on the joystick, a countdown with pictures on the tiles, and the loss of a player who
# stands still. Checks the three screenshots the game writes itself.
# Needs -DGAME=<tilefall> -DDIFF=<png_diff> -DWORK=<folder>.
include(${CMAKE_CURRENT_LIST_DIR}/WindowRun.cmake)
file(WRITE ${WORK}/run.script
  "# The loading screen shows for 3 s; the menu of level 2 is up by 4 s.\n"
  "4.5 press 270 700\n"
  "4.6 release 270 700\n"
  "# Standing still: the countdown runs from about 10.5 s, the wrong tiles sink after it.\n")
execute_process(
  COMMAND ${IN_WINDOW} ${GAME} --data-dir ${WORK}/save --seed 1 --level 2 --window ${W}x${H} --script ${WORK}/run.script
          --screenshot 4:${WORK}/menu.png --screenshot 12.5:${WORK}/countdown.png --screenshot 19.5:${WORK}/loss.png
          --quit-after 19.6
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tilefall exited with ${rc}")
endif()

foreach(shot menu countdown loss)
  expect(check ${WORK}/${shot}.png ${W} ${H} 200)
endforeach()
# Play starts: the countdown number shows in the top right corner, beside the target sign, and the
# board shows its pictures.
expect(differ ${WORK}/menu.png ${WORK}/countdown.png 0.15 0.72 0.03 0.98 0.27)
expect(differ ${WORK}/menu.png ${WORK}/countdown.png 0.2)
# The loss: the lose screen covers the board.
expect(differ ${WORK}/countdown.png ${WORK}/loss.png 0.3 0.1 0.3 0.9 0.7)
