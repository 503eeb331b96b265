# Installs the build into a scratch prefix and checks that the release notes land beside Info.plist,
# where the application's bundle finds its resources, unchanged.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "installing failed: ${status}")
endif()

set(notes "${PREFIX}/share/quillet/Changelog-Production.md")
foreach(file "${notes}" "${PREFIX}/share/quillet/Info.plist")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(SHA256 "${notes}" installed)
file(SHA256 "${SOURCE}" written)
if(NOT installed STREQUAL written)
  message(FATAL_ERROR "${notes} differs from ${SOURCE}")
endif()
file(REMOVE_RECURSE "${PREFIX}")
