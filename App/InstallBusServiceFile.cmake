# Installs the session bus's service file for Quillet. The bus does not search PATH, so the Exec line names
# the installed program by its absolute path; a path holding anything but plain characters is single-quoted,
# as the bus splits Exec lines the way a shell would, and then every backslash is doubled, as in any value of
# the file.
set(program "${CMAKE_INSTALL_PREFIX}/bin/quillet")
if(program MATCHES "[^A-Za-z0-9/_.,:@+=-]")
  string(REPLACE "'" "'\\''" program "${program}")
  set(program "'${program}'")
endif()
string(REPLACE "\\" "\\\\" program "${program}")
file(READ "${QUILLET_SERVICE_TEMPLATE}" service)
# The program goes in by plain replacement: a regular expression's replacement would read its backslashes.
string(REGEX REPLACE "\nExec=[^\n]*" "\nExec=<program>" service "${service}")
string(REPLACE "<program>" "${program} --hidden" service "${service}")
set(destination "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/dbus-1/services/co.ferrowin.Quillet.service")
message(STATUS "Installing: ${destination}")
file(WRITE "${destination}" "${service}")
