#pragma once

#include <memory>
#include <optional>

#include <QByteArray>
#include <QString>

#include "Platform/SoftwareUpdate/Appcast.h"

namespace Platform::SoftwareUpdate {

// Reads an RSS 2.0 update feed. Release facts beyond RSS live in our own namespace (appcastNamespace):
// version, shortVersionString, releaseNotesLink, criticalUpdate, informationalUpdate, channel,
// minimumSystemVersion, maximumSystemVersion and minimumAutoupdateVersion elements; version and
// shortVersionString may instead be attributes of the enclosure, and the description's format is its
// "format" attribute.
class AppcastParser {
public:
    static constexpr qsizetype maximumFeedBytes = 1024 * 1024;
    static constexpr int maximumDepth = 32;
    static constexpr int maximumItems = 500;
    static const QString appcastNamespace;

    explicit AppcastParser(std::shared_ptr<const UpdateHost> host);

    // The feed's valid items; an item that lacks a version or holds an unusable date or address is skipped
    // and logged. None, with the reason in `error`, for a feed that is not well-formed RSS or breaks a
    // limit.
    std::optional<Appcast> parse(const QByteArray& feed, QString* error = nullptr) const;

private:
    std::shared_ptr<const UpdateHost> m_host;
};

} // namespace Platform::SoftwareUpdate
