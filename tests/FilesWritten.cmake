# Both programs, as a player or a script runs them: every file they write is checked to its last
# byte and its close, so a full disk, a folder or a folder that is not there is a line saying so
# and an exit that is not 0, never a quiet success; a script that is a folder is refused; and a
# flag with an empty value or the next flag for its value writes no save anywhere, least of all the
# player's own. Each row: what it shows, the line the program must say, the command.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/home)

set(failures "")
function(expect_refused what said)
  # HOME and XDG_DATA_HOME point at an empty folder: the player's own save would land there.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env HOME=${WORK}/home XDG_DATA_HOME=${WORK}/home/share
                          SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy ${ARGN}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 300)
  string(FIND "${err}" "${said}" at)
  if(rc EQUAL 0 OR at EQUAL -1)
    set(failures "${failures}\n${what}: exit ${rc}, wanted \"${said}\", said:\n${err}" PARENT_SCOPE)
  endif()
endfunction()

set(sim ${SIM} --bot --attempts 1 --level 2)
set(game ${GAME} --data-dir ${WORK}/game --quit-after 1)
expect_refused("the runner's report on a full disk"
  "could not write the report to /dev/full: No space left on device"
  ${sim} --data-dir ${WORK}/sim --report /dev/full)
expect_refused("the runner's report written over a folder"
  "could not write the report to ${WORK}/home"
  ${sim} --data-dir ${WORK}/sim --report ${WORK}/home)
expect_refused("the runner's report in a folder that is not there"
  "could not write the report to ${WORK}/none/report.json: No such file or directory"
  ${sim} --data-dir ${WORK}/sim --report ${WORK}/none/report.json)
expect_refused("the game's screenshot on a full disk"
  "could not write the screenshot /dev/full: No space left on device"
  ${game} --screenshot 0.5:/dev/full)
expect_refused("the game's screenshot in a folder that is not there"
  "could not write the screenshot ${WORK}/none/shot.png: No such file or directory"
  ${game} --screenshot 0.5:${WORK}/none/shot.png)
expect_refused("the game's sound recording on a full disk"
  "could not write the sound recording /dev/full"
  ${game} --record-audio /dev/full)
expect_refused("the game's script that is a folder"
  "cannot read the script ${WORK}: it is a folder, not a file"
  ${game} --script ${WORK})
expect_refused("the runner's empty save folder" "--data-dir needs a folder" ${sim} --data-dir "")
expect_refused("the runner's save folder taken from the next flag"
  "--data-dir needs a folder, got the flag '--bot'" ${SIM} --data-dir --bot --frames 1)
expect_refused("the game's empty save folder" "--data-dir needs a folder" ${GAME} --data-dir "" --quit-after 1)

file(GLOB_RECURSE written ${WORK}/home/*)
if(written)
  set(failures "${failures}\na refused flag wrote into the player's own save: ${written}")
endif()
if(failures)
  message(FATAL_ERROR "${failures}")
endif()
