# Installs the build into a scratch prefix and starts the installed program with an option it does not
# know: it loads its application from the installation, which answers with its usage. A copy of the program
# without the application beside it says it cannot load it, even started from a folder where a lookup
# relative to the current directory would find one.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "installing failed: ${status}")
endif()

function(expect_start program expectedStatus expectedError)
  execute_process(COMMAND "${program}" --no-such-option WORKING_DIRECTORY "${PREFIX}/bin"
                  RESULT_VARIABLE status ERROR_VARIABLE error OUTPUT_QUIET TIMEOUT 120)
  if(NOT status STREQUAL "${expectedStatus}")
    message(FATAL_ERROR "${program} ended with ${status}, not ${expectedStatus}:\n${error}")
  endif()
  string(FIND "${error}" "${expectedError}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${program} did not say \"${expectedError}\":\n${error}")
  endif()
endfunction()

expect_start("${PREFIX}/bin/quillet" 2 "usage: quillet")

file(COPY "${PREFIX}/bin/quillet" DESTINATION "${PREFIX}/alone/bin")
expect_start("${PREFIX}/alone/bin/quillet" 1 "cannot load the application: ${PREFIX}/alone/lib/quillet/")
file(REMOVE_RECURSE "${PREFIX}")
