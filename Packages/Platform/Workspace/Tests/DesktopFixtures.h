#pragma once

#include <QString>

namespace DesktopFixtures {

// Writes a file (creating its folders) and returns its path.
QString writeFile(const QString& path, const QString& contents);

// $XDG_DATA_HOME/applications and the first $XDG_DATA_DIRS applications folder of the test's home.
QString userApplications();
QString systemApplications();

// A minimal application entry.
QString applicationEntry(const QString& name, const QString& extraLines = {});

} // namespace DesktopFixtures
