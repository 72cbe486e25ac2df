# A scripted windowed run through the screens around a level, from a fresh save: the tutorial
# level won, the spin wheel's reward claimed through the rewarded ad card, next; level 2 lost by
# standing on a tile that sinks, retry; the shop's random unlock, home. Checks the screenshots the
# game writes itself, then reads the save file with the sqlite3 client.
# Needs -DGAME=<tilefall> -DDIFF=<png_diff> -DSCRIPT=<tests/scripts/screens.txt> -DWORK=<folder>.
include(${CMAKE_CURRENT_LIST_DIR}/WindowRun.cmake)
set(SAVE ${WORK}/save)
set(PREFS ${SAVE}/prefs.sqlite3)
find_program(SQLITE3 sqlite3)
if(NOT SQLITE3)
  message(FATAL_ERROR "the sqlite3 client is missing; scripts/install-deps installs it")
endif()

function(sql query out)
  execute_process(COMMAND ${SQLITE3} -batch -readonly ${PREFS} "${query}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE value ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "sqlite3 could not read ${PREFS}: ${err}")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# The random unlock costs 999 coins, more than one level and the wheel can pay. The game makes
# its own first-run save (a run that ends on its first frame), then the balance is set to 1000
# in the file, as a player who had saved up would have it.
execute_process(COMMAND ${IN_WINDOW} ${GAME} --data-dir ${SAVE} --seed 1 --quit-after 0 RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tilefall (first run) exited with ${rc}")
endif()
execute_process(COMMAND ${SQLITE3} -batch ${PREFS} "UPDATE prefs SET value = 1000 WHERE key = 'COIN'"
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "sqlite3 could not set the coins: ${err}")
endif()
sql("SELECT value FROM prefs WHERE key = 'COIN'" seeded)
if(NOT seeded STREQUAL "1000")
  message(FATAL_ERROR "the first run made no save with a COIN key (COIN reads '${seeded}')")
endif()

set(shots menu:4 win:12 ad:15 paid:18.5 lose:38.5 shopopen:41.5 unlocked:44 shop:45.5 home:47.5)
set(shotArgs)
foreach(shot ${shots})
  string(REPLACE ":" ";" parts ${shot})
  list(GET parts 0 name)
  list(GET parts 1 seconds)
  list(APPEND shotArgs --screenshot ${seconds}:${WORK}/${name}.png)
endforeach()
execute_process(
  COMMAND ${IN_WINDOW} ${GAME} --data-dir ${SAVE} --seed 1 --window ${W}x${H} --script ${SCRIPT} ${shotArgs}
          --quit-after 47.6 --verbose
  RESULT_VARIABLE rc OUTPUT_FILE ${WORK}/run.log ERROR_FILE ${WORK}/run.log)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tilefall exited with ${rc}; its log is ${WORK}/run.log")
endif()

foreach(shot ${shots})
  string(REPLACE ":" ";" parts ${shot})
  list(GET parts 0 name)
  expect(check ${WORK}/${name}.png ${W} ${H} 200)
endforeach()
# The win screen covers the menu; the ad card covers the win screen and goes again when it pays.
expect(differ ${WORK}/menu.png ${WORK}/win.png 0.4)
expect(differ ${WORK}/win.png ${WORK}/ad.png 0.4)
expect(differ ${WORK}/win.png ${WORK}/ad.png 0.8 0.15 0.2 0.85 0.8)
expect(differ ${WORK}/ad.png ${WORK}/paid.png 0.4)
# The reward label under the wheel: +90 before the claim, the zone's amount after it.
expect(differ ${WORK}/win.png ${WORK}/paid.png 0.08 0.3 0.62 0.7 0.69)
# The lose screen, then the shop over the menu.
expect(differ ${WORK}/paid.png ${WORK}/lose.png 0.25)
expect(differ ${WORK}/lose.png ${WORK}/shopopen.png 0.5)
# The unlock's message comes over the shop and goes with its OK button.
expect(differ ${WORK}/shopopen.png ${WORK}/unlocked.png 0.4)
expect(differ ${WORK}/unlocked.png ${WORK}/shop.png 0.4)
# After the unlock: the tick and the highlight moved to the new skin's button, the counter
# shows the coins left.
expect(differ ${WORK}/shopopen.png ${WORK}/shop.png 0.08 0.05 0.515 0.95 0.84)
expect(differ ${WORK}/shopopen.png ${WORK}/shop.png 0.08 0.68 0.02 0.97 0.08)
# Home: the menu of level 2 again.
expect(differ ${WORK}/shop.png ${WORK}/home.png 0.5)

# The save after the run. From the first-run save with 1000 coins:
# - the win of level 1 pays 90 (1090), moves the level to 2 (the highest level with it), the
#   level strip from 1 to 2 and the skin bar from 0 to 20 percent, towards "imposter", the
#   first reward skin, which is not owned;
# - the claim pays when the pointer is in the x4 zone: 360 replace the 90 already paid (1360);
# - the loss of level 2 and the retry change nothing;
# - the random unlock of the Common tab costs 999 (361) and makes the drawn skin owned and worn:
#   with seed 1 the draw among the four locked Common skins is "pebble"
#   (the menu's rivals draw their wander goals from the same generator first).
function(expect_pref key expected)
  sql("SELECT value FROM prefs WHERE key = '${key}'" value)
  if(NOT value STREQUAL "${expected}")
    message(FATAL_ERROR "save: ${key} holds '${value}', expected '${expected}'")
  endif()
  message(STATUS "save: ${key} = ${value}")
endfunction()
expect_pref(COIN 361)
expect_pref(NAME-GAME 2)
expect_pref(MAXLEVEL 2)
expect_pref(LEVELPROGRESSBOSS 2)
expect_pref(PROGRESS 20)
expect_pref(NEXTSKINGET imposter)
expect_pref(SKINCURRENT pebble)
expect_pref(VFX 1)
expect_pref(MUSIC 1)
expect_pref(VIBRATOR 1)
expect_pref(RATE 0)
# Owned: the default skin and the unlocked one, nothing else; no last-level marker.
sql("SELECT group_concat(key || '=' || value, ' ') FROM (SELECT key, value FROM prefs WHERE key LIKE 'SKIN\\_%' ESCAPE '\\' ORDER BY key)" owned)
if(NOT owned STREQUAL "SKIN_pebble=1 SKIN_stickman=1")
  message(FATAL_ERROR "save: the owned skins are '${owned}', expected 'SKIN_pebble=1 SKIN_stickman=1'")
endif()
sql("SELECT count(*) FROM prefs WHERE key = '100level'" marker)
if(NOT marker STREQUAL "0")
  message(FATAL_ERROR "save: the last-level marker is there after two levels")
endif()

# The reward and the shop told the analytics, in this order.
file(STRINGS ${SAVE}/analytics-events.log events)
list(FIND events Coin_Level_0_001_Ads claimed)
list(FIND events SHOP opened)
list(FIND events SHOP_BUY_SKIN bought)
if(claimed LESS 0 OR opened LESS claimed OR bought LESS opened)
  message(FATAL_ERROR "analytics: expected Coin_Level_0_001_Ads, SHOP, SHOP_BUY_SKIN in order, got: ${events}")
endif()
