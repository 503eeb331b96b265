#pragma once

#include <optional>
#include <variant>

#include <QString>
#include <QUrl>

// A release's notes: the text the feed carries, or the address of a page holding them.
class UpdateReleaseNotes {
public:
    struct Embedded {
        QString content;
        // The feed's name of the text's format, when it gives one; "" is a name too.
        std::optional<QString> format;
        bool operator==(const Embedded& other) const = default;
    };
    struct Remote {
        QUrl url;
        bool operator==(const Remote& other) const = default;
    };

    UpdateReleaseNotes(Embedded notes);
    UpdateReleaseNotes(Remote notes);

    static UpdateReleaseNotes embedded(QString content, std::optional<QString> format);
    static UpdateReleaseNotes remote(QUrl url);

    // The notes of that case, or null for the other case.
    const Embedded* asEmbedded() const { return std::get_if<Embedded>(&m_notes); }
    const Remote* asRemote() const { return std::get_if<Remote>(&m_notes); }

    bool operator==(const UpdateReleaseNotes& other) const = default;

private:
    std::variant<Embedded, Remote> m_notes;
};

size_t qHash(const UpdateReleaseNotes& notes, size_t seed = 0);
