#pragma once

#include <optional>

#include <QString>

// The way addresses reach the desktop. Every address opened here carries the query item "ref".
class Opening {
public:
    // Opens the address with "ref" appended after its own query items; whether a handler took it. A text
    // that is not a URL is logged ("Unable to open URL …") and nothing opens.
    static bool open(const QString& urlText, const QString& ref);
    // The same with the bundle identifier as ref.
    static bool open(const QString& urlText);

    // Opens a new feedback mail to the contact address, whose body ends with the application's and the
    // system's facts and the note. Without a contact address the feature is off and nothing opens.
    static void composeSupportEmail(const QString& note);

    // Info.plist's QuilletContactEmail unless a test put another in place.
    static QString contactAddress();
    static void setContactAddressForTesting(const std::optional<QString>& address);
};
