# Installs the build into a scratch prefix and checks that the desktop entry lands where desktops look for
# it, registers the quillet: scheme and names the icon installed into the hicolor theme, and that the session bus's service file starts the installed program
# hidden, quoted when its path needs it.
function(install_into prefix)
  file(REMOVE_RECURSE "${prefix}")
  execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${prefix}"
                  RESULT_VARIABLE status OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "installing into ${prefix} failed: ${status}")
  endif()
endfunction()

# One call per line: a line may hold a semicolon.
function(expect_line file expected)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "not installed: ${file}")
  endif()
  file(STRINGS "${file}" lines)
  list(FIND lines "${expected}" index)
  if(index EQUAL -1)
    message(FATAL_ERROR "${file} lacks the line \"${expected}\"")
  endif()
endfunction()

install_into("${PREFIX}")

set(entry "${PREFIX}/share/applications/co.ferrowin.Quillet.desktop")
foreach(expected "[Desktop Entry]" "Type=Application" "Exec=quillet %u" "MimeType=x-scheme-handler/quillet;"
                 "Icon=co.ferrowin.Quillet")
  expect_line("${entry}" "${expected}")
endforeach()
foreach(icon scalable/apps/co.ferrowin.Quillet.svg 16x16/apps/co.ferrowin.Quillet.png
             48x48/apps/co.ferrowin.Quillet.png 256x256/apps/co.ferrowin.Quillet.png)
  if(NOT EXISTS "${PREFIX}/share/icons/hicolor/${icon}")
    message(FATAL_ERROR "not installed: share/icons/hicolor/${icon}")
  endif()
endforeach()
set(service share/dbus-1/services/co.ferrowin.Quillet.service)
foreach(expected "[D-BUS Service]" "Name=co.ferrowin.Quillet" "Exec=${PREFIX}/bin/quillet --hidden")
  expect_line("${PREFIX}/${service}" "${expected}")
endforeach()
file(REMOVE_RECURSE "${PREFIX}")

set(awkward "${PREFIX}/Bob's apps")
install_into("${awkward}")
expect_line("${awkward}/${service}" "Exec='${PREFIX}/Bob'\\\\''s apps/bin/quillet' --hidden")
file(REMOVE_RECURSE "${awkward}")
