#pragma once

#include <memory>

#include <QByteArray>
#include <QList>

#include "Platform/SoftwareUpdate/UpdateHost.h"

// Small feeds for the updater's tests.
namespace FeedFixtures {

// An RSS document with our namespace declared as "q" and the items as given.
QByteArray feed(const QList<QByteArray>& items);
// An item with a version, a dated https download and Markdown notes.
QByteArray downloadItem(const QByteArray& version, const QByteArray& extra = {});
// Debian 12, application build 100 ("1.0").
std::shared_ptr<const Platform::SoftwareUpdate::UpdateHost> host();

} // namespace FeedFixtures
