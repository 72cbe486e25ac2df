# The programs play the data they find where they are: beside a moved program, in the share folder
# of an install, or wherever --assets points, so a changed copy is played without a rebuild.
# Each copy's level 2 cannot be used, so a program that reads it says so; one that reads the
# source tree's data says nothing.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/GameLeakCheck.cmake)

function(break_level_2 data)
  file(WRITE ${data}/Level/Level_2.json "{\"size\": ")
endfunction()
function(changed_copy data)
  file(COPY ${SOURCE}/data/ DESTINATION ${data})
  break_level_2(${data})
endfunction()

# Runs the headless runner's attempt at level 2 and checks it played the changed copy.
function(expect_copy_played what)
  execute_process(COMMAND ${ARGN} --data-dir ${WORK}/save-${what} --level 2 --attempts 1 --bot
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what}: tilefall-sim exited with ${rc}:\n${out}${err}")
  endif()
  if(NOT err MATCHES "Level_2.json is malformed")
    message(FATAL_ERROR "${what}: the changed copy of the data was not played:\n${out}${err}")
  endif()
endfunction()

# A build folder moved away from its source tree, its data beside its programs.
file(MAKE_DIRECTORY ${WORK}/moved)
file(COPY ${SIM} DESTINATION ${WORK}/moved)
get_filename_component(sim_name ${SIM} NAME)
changed_copy(${WORK}/moved/data)
expect_copy_played(moved ${WORK}/moved/${sim_name})

# A changed copy named on the command line.
changed_copy(${WORK}/assets)
expect_copy_played(assets ${SIM} --assets ${WORK}/assets)

# An install: the programs in bin, the data in share/tilefall/data.
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${WORK}/prefix
                RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/prefix/share/tilefall/data/Level/Level_2.json)
  message(FATAL_ERROR "the install put no data in share/tilefall/data (${rc}): ${err}")
endif()
break_level_2(${WORK}/prefix/share/tilefall/data)
expect_copy_played(installed ${WORK}/prefix/bin/${sim_name})

# The game in a window reads the copy too (once the loading screen gives way to the level).
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
                        ${GAME} --data-dir ${WORK}/save-game --assets ${WORK}/assets --level 2
                        --screenshot 4:${WORK}/level-2.png --quit-after 4.1
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT err MATCHES "Level_2.json is malformed")
  message(FATAL_ERROR "the game did not play the changed copy of the data (${rc}):\n${out}${err}")
endif()

# A copy that is not there is refused, by both programs.
foreach(program ${SIM} ${GAME})
  execute_process(COMMAND ${program} --data-dir ${WORK}/save-refused --assets ${WORK}/nowhere
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 2 OR NOT err MATCHES "--assets needs a data folder")
    message(FATAL_ERROR "${program} --assets of a missing folder was not refused (${rc}):\n${out}${err}")
  endif()
endforeach()
