/*
 * Raises the contrast of the application's palette until its text can be read, then copies it into
 * Qt Quick windows. apply() sets the application palette first, then installs a filter for windows
 * shown later, and last visits those that exist. applyTo() copies whatever the application palette
 * holds at that moment, so this order matters. Contrast is measured against both the window and
 * the base background, and the worst result counts.
 */
#include "DesktopPalette.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickWindow>

namespace {

// Undoes the sRGB curve of a channel from 0 to 1, since only linear light can be weighted and
// summed.
double linear(double channel) {
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so black gives 0 and white 1. Alpha is ignored; a translucent colour
// must be flattened with over() first.
double luminance(const QColor& colour) {
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

// The opaque colour a translucent one shows over the background.
QColor over(const QColor& foreground, const QColor& background) {
    // Black at alpha 0.5 over white gives 0.5 in each channel. The background's own alpha plays no
    // part.
    const double alpha = foreground.alphaF();
    const auto mix = [alpha](double front, double back) { return alpha * front + (1 - alpha) * back; };
    return QColor::fromRgbF(static_cast<float>(mix(foreground.redF(), background.redF())),
                            static_cast<float>(mix(foreground.greenF(), background.greenF())),
                            static_cast<float>(mix(foreground.blueF(), background.blueF())));
}

// Rounded to 8 bits a channel, as colour names and screens keep it, so what is measured is what is drawn.
QColor mixed(const QColor& from, const QColor& to, double amount) {
    const auto mix = [amount](double a, double b) { return (1 - amount) * a + amount * b; };
    return QColor::fromRgb(QColor::fromRgbF(static_cast<float>(mix(from.redF(), to.redF())),
                                            static_cast<float>(mix(from.greenF(), to.greenF())),
                                            static_cast<float>(mix(from.blueF(), to.blueF())))
                               .rgb());
}

// The worst contrast over both backgrounds, each bare and under each tint: two tints make six
// measurements.
double leastContrast(const QPalette& palette, QPalette::ColorGroup group, const QColor& colour,
                     const QList<QColor>& tints) {
    // The highest ratio there is, black against white, so a measured one can only lower it.
    double least = 21;
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base}) {
        const QColor background = palette.color(group, role);
        least = std::min(least, DesktopPalette::contrast(colour, background));
        for (const QColor& tint : tints) {
            least = std::min(least, DesktopPalette::contrast(colour, over(tint, background)));
        }
    }
    return least;
}

// The smallest step from the colour towards the target that reaches the contrast; the target at worst.
QColor movedTowards(const QPalette& palette, QPalette::ColorGroup group, const QColor& colour,
                    const QColor& target, double minimum, const QList<QColor>& tints = {}) {
    // A colour that already passes is returned untouched, translucency included.
    if (leastContrast(palette, group, colour, tints) >= minimum) {
        return colour;
    }
    // Flattened so that the steps blend opaque colours. Step 3, for example, is 85% original and
    // 15% target; step 19 is the last one tried before the target itself, which is returned
    // unmeasured.
    const QColor original = over(colour, palette.color(group, QPalette::Window));
    for (int step = 1; step < 20; ++step) {
        const QColor candidate = mixed(original, target, step / 20.0);
        if (leastContrast(palette, group, candidate, tints) >= minimum) {
            return candidate;
        }
    }
    return target;
}

// The Qt Quick Controls style keeps palettes of its own that ignore the application's; a window's palette
// is the one public way to reach every control and popup in it.
class WindowPaletteFilter : public QObject {
public:
    using QObject::QObject;

    // Installed on the application, the filter sees the events of its objects, hence the cast to
    // pick out Qt Quick windows. Returning false lets the event go on to its receiver.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* window = qobject_cast<QQuickWindow*>(watched)) {
                DesktopPalette::applyTo(*window);
            }
        }
        return false;
    }
};

struct NamedGroup {
    const char* name;
    QPalette::ColorGroup group;
};

// The names are property names looked up at run time. A misspelt role would not fail to compile;
// setProperty() would just add an unused dynamic property.
struct NamedRole {
    const char* name;
    QPalette::ColorRole role;
};

constexpr NamedGroup groups[] = {
    {"active", QPalette::Active}, {"inactive", QPalette::Inactive}, {"disabled", QPalette::Disabled}};

constexpr NamedRole roles[] = {
    {"alternateBase", QPalette::AlternateBase},
    {"base", QPalette::Base},
    {"brightText", QPalette::BrightText},
    {"button", QPalette::Button},
    {"buttonText", QPalette::ButtonText},
    {"dark", QPalette::Dark},
    {"highlight", QPalette::Highlight},
    {"highlightedText", QPalette::HighlightedText},
    {"light", QPalette::Light},
    {"link", QPalette::Link},
    {"linkVisited", QPalette::LinkVisited},
    {"mid", QPalette::Mid},
    {"midlight", QPalette::Midlight},
    {"placeholderText", QPalette::PlaceholderText},
    {"shadow", QPalette::Shadow},
    {"text", QPalette::Text},
    {"toolTipBase", QPalette::ToolTipBase},
    {"toolTipText", QPalette::ToolTipText},
    {"window", QPalette::Window},
    {"windowText", QPalette::WindowText},
};

} // namespace

// Runs from 1 for equal luminance to 21, which is (1 + 0.05) / (0 + 0.05). The lighter one goes on
// top, so text may be the darker or the lighter of the two.
double DesktopPalette::contrast(const QColor& foreground, const QColor& background) {
    const double front = luminance(over(foreground, background));
    const double back = luminance(background);
    return (std::max(front, back) + 0.05) / (std::min(front, back) + 0.05);
}

// Moves towards the group's window text, so the hue is kept as far as the contrast allows.
QColor DesktopPalette::readableOn(const QPalette& palette, QPalette::ColorGroup group, const QColor& colour,
                                  const QList<QColor>& tints) {
    return movedTowards(palette, group, colour, palette.color(group, QPalette::WindowText),
                        minimumTextContrast, tints);
}

// Judged by text against window, not by a fixed threshold; equal luminance counts as light.
bool DesktopPalette::isDark(const QPalette& palette) {
    return luminance(palette.color(QPalette::WindowText)) > luminance(palette.color(QPalette::Window));
}

QPalette DesktopPalette::readable(const QPalette& palette) {
    QPalette result = palette;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (const QPalette::ColorRole role :
             {QPalette::PlaceholderText, QPalette::Link, QPalette::LinkVisited}) {
            result.setColor(group, role, readableOn(palette, group, palette.color(group, role)));
        }
    }
    // Disabled text still looks disabled, but can be read; it moves towards the enabled text.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        result.setColor(QPalette::Disabled, role,
                        movedTowards(palette, QPalette::Disabled, palette.color(QPalette::Disabled, role),
                                     palette.color(QPalette::Active, role), minimumDisabledTextContrast));
    }
    return result;
}

void DesktopPalette::apply() {
    const QPalette palette = readable(QGuiApplication::palette());
    // The first call sets the palette even if nothing changed, so that it counts as explicitly
    // set; later calls do so only for a difference.
    if (palette != QGuiApplication::palette() || !QCoreApplication::testAttribute(Qt::AA_SetPalette)) {
        QGuiApplication::setPalette(palette);
    }
    // The application owns the filter and deletes it. The QPointer then turns null, so a later
    // application object gets a new filter, while repeated calls under one application install no
    // second.
    static QPointer<WindowPaletteFilter> filter;
    if (filter.isNull()) {
        filter = new WindowPaletteFilter(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }
    // Windows already shown have had their Show event, so the filter would miss them.
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (auto* quickWindow = qobject_cast<QQuickWindow*>(window)) {
            applyTo(*quickWindow);
        }
    }
}

void DesktopPalette::applyTo(QQuickWindow& window) {
    // The cast selects the QObject overload; without it this function would call itself without
    // end.
    applyTo(static_cast<QObject&>(window));
}

void DesktopPalette::applyTo(QObject& paletteHolder) {
    // Null when the object has no such property or it holds no object; such a holder is left as it
    // is.
    QObject* windowPalette = paletteHolder.property("palette").value<QObject*>();
    if (windowPalette == nullptr) {
        return;
    }
    const QPalette palette = QGuiApplication::palette();
    for (const NamedGroup& group : groups) {
        QObject* colours = windowPalette->property(group.name).value<QObject*>();
        if (colours == nullptr) {
            continue;
        }
        // Three groups of twenty roles make up to sixty colours.
        for (const NamedRole& role : roles) {
            // Set even where it reads the same: an unset role falls back to the style's colours.
            colours->setProperty(role.name, palette.color(group.group, role.role));
        }
    }
}
