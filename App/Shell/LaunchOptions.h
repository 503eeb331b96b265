#pragma once

#include <variant>

#include <QStringList>

// What the command line asks of a start: "quillet [--hidden] [quillet:URL …]". The desktop entry passes
// the URLs of the scheme; the autostart entry passes --hidden.
struct LaunchOptions {
    // Started by the autostart entry at login rather than by the user.
    bool launchedHidden = false;
    QStringList urls;

    // From the arguments after the program name; the reason, as one line, when they cannot be used.
    static std::variant<LaunchOptions, QString> parse(const QStringList& arguments);
    static QString usage();
};
