# Installs the build into a scratch prefix and checks that the desktop entry lands where desktops look for
# it and registers the quillet: scheme.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "installing failed: ${status}")
endif()

set(entry "${PREFIX}/share/applications/co.ferrowin.Quillet.desktop")
if(NOT EXISTS "${entry}")
  message(FATAL_ERROR "not installed: ${entry}")
endif()
file(STRINGS "${entry}" lines)
foreach(expected "[Desktop Entry]" "Type=Application" "Exec=quillet %u" "MimeType=x-scheme-handler/quillet;")
  list(FIND lines "${expected}" index)
  if(index EQUAL -1)
    message(FATAL_ERROR "${entry} lacks the line \"${expected}\"")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
