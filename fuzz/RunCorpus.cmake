# Runs a fuzz target for a bounded number of inputs over its corpora. New inputs go to a scratch folder,
# emptied first, so the committed corpus never changes and every run starts from the same inputs.
# Variables: FUZZER, OPTIONS (libFuzzer's, a list), CORPORA (a list of folders), WORK (the scratch folder).

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/new" "${WORK}/findings")
execute_process(COMMAND "${FUZZER}" ${OPTIONS} -artifact_prefix=${WORK}/findings/ "${WORK}/new"
                        ${CORPORA}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${status}); the input is kept in ${WORK}/findings")
endif()
