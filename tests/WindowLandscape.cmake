# A scripted windowed run in a landscape window, 960x540: the game shows a portrait column in the
# middle with plain bars beside it. From a fresh save the tutorial level is won and the win
# screen's NEXT, at the bottom of the column, brings up the menu of level 2. Checks the
# screenshots the game writes itself and the level starts it told the analytics.
# Needs -DGAME=<tilefall> -DDIFF=<png_diff> -DWORK=<folder>.
include(${CMAKE_CURRENT_LIST_DIR}/WindowRun.cmake)
set(W 960)
set(H 540)
# The column is 304x540 at x 328..632; the 1080x1920 canvas is drawn at 0.281 of its size, so a
# button at canvas point (x, y) from the centre, y up, is at window pixel (480 + 0.281 x, 270 - 0.281 y).
file(WRITE ${WORK}/run.script
  "# Level 1, the tutorial: a tap starts it, a short drag up walks onto the target tile.\n"
  "4.5 press 480 394\n"
  "4.6 release 480 394\n"
  "6.0 press 480 428\n"
  "6.05 drag 480 405\n"
  "6.1 drag 480 383\n"
  "6.6 release 480 383\n"
  "# The win screen is up from about 10.5 s; NEXT sits 720 canvas pixels under the centre.\n"
  "12.5 press 480 473\n"
  "12.6 release 480 473\n")
execute_process(
  COMMAND ${IN_WINDOW} ${GAME} --data-dir ${WORK}/save --seed 1 --window ${W}x${H} --script ${WORK}/run.script
          --screenshot 4:${WORK}/menu.png --screenshot 12:${WORK}/win.png --screenshot 16:${WORK}/next.png
          --quit-after 16.1
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tilefall exited with ${rc}")
endif()

# NEXT set the next level up: its start reached the analytics after the tutorial's.
file(STRINGS ${WORK}/save/analytics-events.log events)
list(FIND events Level_0_001 first)
list(FIND events Level_0_002 second)
if(first LESS 0 OR second LESS first)
  message(FATAL_ERROR "analytics: expected Level_0_001 then Level_0_002 (NEXT), got: ${events}")
endif()

foreach(shot menu win next)
  expect(check ${WORK}/${shot}.png ${W} ${H} 200)
  # Plain bars beside the column (0.342..0.658 of the width).
  expect(plain ${WORK}/${shot}.png 0 0 0.33 1)
  expect(plain ${WORK}/${shot}.png 0.67 0 1 1)
endforeach()
# The win screen covers the menu in the column; NEXT takes it away again.
expect(differ ${WORK}/menu.png ${WORK}/win.png 0.3 0.35 0 0.65 1)
expect(differ ${WORK}/win.png ${WORK}/next.png 0.3 0.35 0 0.65 1)
