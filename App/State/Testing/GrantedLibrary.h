#pragma once

#include <optional>

#include <QString>

#include "DatabaseSetup/QuilletDB/WorkflowTag.h"
#include "TestSupport/ShortcutsTestEnvironment.h"

// Writes the library, stores the grant an earlier run left behind and lets folder access publish it to the
// permissions summary, as at a launch; answers whether access then counts as granted.
bool publishGrantedLibrary(TestSupport::ShortcutsTestEnvironment& env,
                           const TestSupport::ShortcutsLibraryBuilder& library);

// Stores a tag of the library's workflow for an application (none: always available).
WorkflowTag tagWorkflow(const TestSupport::ShortcutsLibraryBuilder& library, qint64 workflowPK,
                        std::optional<QString> target, std::optional<QString> submenu = std::nullopt);
