#pragma once

#include <vector>

#include <QString>
#include <QVariantList>

namespace TestSupport {
class ShortcutsLibraryBuilder;
}

// What the benchmarks share: a private home and the real-world action lists their libraries are made of.
namespace BenchmarkSupport {

// Points HOME and the XDG folders into fresh 0700 folders under root; false when one cannot be made.
bool pointHomeInto(const QString& root);

// Makes the home HOME and XDG_CONFIG_HOME name look like that of a user who finished the setup: the library
// written and access to the Shortcuts folder granted, its bookmark stored in the settings. False, with why
// in `error`, when that cannot be done.
bool setUpFinishedHome(const TestSupport::ShortcutsLibraryBuilder& library, QString& error);

// The non-empty action lists of the real workflows, decoded; empty when none can be read.
std::vector<QVariantList> realActionLists();

// The middle value (the upper one of an even count); values must not be empty.
qint64 median(std::vector<qint64> values);

// The count actions of a library's workflow number `workflow`: the real lists, cycled.
QVariantList cycledActions(const std::vector<QVariantList>& realActions, int workflow, int count);

} // namespace BenchmarkSupport
