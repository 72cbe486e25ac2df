# Runs a libFuzzer target RUNS times from a fixed seed over its seed inputs, in a fresh working folder
# (libFuzzer writes the inputs it finds to the first folder it is given, never to the source tree).
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus)
execute_process(COMMAND ${FUZZER} -seed=1 -runs=${RUNS} -print_final_stats=1 -artifact_prefix=${WORK}/
                        ${WORK}/corpus ${SEEDS}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX MATCH "stat::number_of_executed_units: *[0-9]+" executed "${err}")
message(STATUS "${executed}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the fuzz target failed (${rc}):\n${err}")
endif()
