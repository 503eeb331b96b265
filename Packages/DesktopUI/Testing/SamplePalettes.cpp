/*
 * Builds two fixed palettes, light and dark, from compact colour schemes and pairs them up for
 * tests. made() turns a scheme into a full palette; both() and changes() call light() and dark()
 * afresh, so callers get palettes of their own.
 */
#include "SamplePalettes.h"

namespace {

// Filled by position in light() and dark(), so a new or moved field must be matched in both lists.
struct Scheme {
    QColor window, windowText, base, alternateBase, button, buttonText, highlight, highlightedText, link,
        linkVisited, disabledText;
};

QPalette made(const Scheme& scheme) {
    // This constructor derives roles not set below, such as Light, Mid and Dark, from the button
    // and window colours.
    QPalette palette(scheme.button, scheme.window);
    const auto all = [&palette](QPalette::ColorRole role, const QColor& colour) {
        palette.setColor(QPalette::All, role, colour);
    };
    all(QPalette::Window, scheme.window);
    all(QPalette::WindowText, scheme.windowText);
    all(QPalette::Base, scheme.base);
    all(QPalette::AlternateBase, scheme.alternateBase);
    all(QPalette::Text, scheme.windowText);
    all(QPalette::Button, scheme.button);
    all(QPalette::ButtonText, scheme.buttonText);
    all(QPalette::ToolTipBase, scheme.base);
    all(QPalette::ToolTipText, scheme.windowText);
    all(QPalette::Highlight, scheme.highlight);
    all(QPalette::HighlightedText, scheme.highlightedText);
    all(QPalette::Link, scheme.link);
    all(QPalette::LinkVisited, scheme.linkVisited);
    QColor placeholder = scheme.windowText;
    placeholder.setAlpha(128);
    all(QPalette::PlaceholderText, placeholder);
    // Must follow the calls above, because QPalette::All includes the Disabled group and would
    // overwrite these.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Disabled, role, scheme.disabledText);
    }
    return palette;
}

} // namespace

namespace SamplePalettes {

QPalette light() {
    return made({QColor(0xef, 0xef, 0xef), Qt::black, Qt::white, QColor(0xf7, 0xf7, 0xf7),
                 QColor(0xef, 0xef, 0xef), Qt::black, QColor(0x30, 0x8c, 0xc6), Qt::white, Qt::blue,
                 Qt::magenta, QColor(0xbe, 0xbe, 0xbe)});
}

QPalette dark() {
    return made({QColor(0x35, 0x35, 0x35), Qt::white, QColor(0x2a, 0x2a, 0x2a), QColor(0x42, 0x42, 0x42),
                 QColor(0x35, 0x35, 0x35), Qt::white, QColor(0x2a, 0x82, 0xda), Qt::white,
                 QColor(0x2a, 0x82, 0xda), QColor(0x82, 0x5a, 0xc8), QColor(0x7f, 0x7f, 0x7f)});
}

std::vector<Named> both() {
    return {{"light", light()}, {"dark", dark()}};
}

std::vector<Change> changes() {
    return {{"light", light(), light()},
            {"dark", dark(), dark()},
            {"light, then dark", light(), dark()},
            {"dark, then light", dark(), light()}};
}

} // namespace SamplePalettes
