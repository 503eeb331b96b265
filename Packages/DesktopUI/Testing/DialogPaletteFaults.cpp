/*
 * Inspects a dialog's items through their Qt properties and returns a sentence for each palette
 * mismatch, unreadable text or missing part it finds. dialogPaletteFaults() takes the frame,
 * header, content and footer in turn, and a Faults object gathers the sentences. The application
 * palette, read once at the start, gives the expected colours.
 */
#include "DialogPaletteFaults.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>
#include <QQuickItem>

#include "DesktopUI/Qml/DesktopPalette.h"

namespace {

// Null in gives null out, so lookups can be chained, as with the footer's background when there is
// no footer. A property that is missing or holds no item gives null too.
QQuickItem* itemProperty(const QObject* object, const char* name) {
    return object != nullptr ? object->property(name).value<QQuickItem*>() : nullptr;
}

// Without an object the colour is invalid, which differs from any valid expected colour, so
// expectColour() reports the absent part.
QColor colourProperty(const QObject* object, const char* name) {
    return object != nullptr ? object->property(name).value<QColor>() : QColor();
}

QColor paletteColour(const QObject* control, const char* role) {
    return colourProperty(control->property("palette").value<QObject*>(), role);
}

void collect(QQuickItem* item, const char* className, QList<QQuickItem*>& found) {
    if (item == nullptr) {
        return;
    }
    // The class is matched by name because the Qt Quick types asked for are private to Qt. The
    // walk goes on below a match, so nested matches are found too.
    if (item->inherits(className)) {
        found.append(item);
    }
    for (QQuickItem* child : item->childItems()) {
        collect(child, className, found);
    }
}

class Faults {
public:
    void expectColour(const QString& part, const QColor& drawn, const QColor& expected) {
        if (drawn != expected) {
            m_list << QStringLiteral("%1 is %2, not %3").arg(part, drawn.name(), expected.name());
        }
    }
    void expectReadable(const QString& part, const QColor& text, const QColor& ground) {
        const double contrast = DesktopPalette::contrast(text, ground);
        if (contrast < DesktopPalette::minimumTextContrast) {
            m_list << QStringLiteral("%1 %2 on %3 reads at %4:1")
                          .arg(part, text.name(), ground.name())
                          .arg(contrast, 0, 'f', 2);
        }
    }
    void missing(const QString& part) { m_list << part + QStringLiteral(" is missing"); }
    QStringList list() const { return m_list; }

private:
    QStringList m_list;
};

} // namespace

QStringList dialogPaletteFaults(QObject& dialog) {
    const QPalette palette = QGuiApplication::palette();
    const QColor window = palette.color(QPalette::Window);
    Faults faults;

    faults.expectColour(QStringLiteral("the frame"),
                        colourProperty(itemProperty(&dialog, "background"), "color"), window);
    QQuickItem* header = itemProperty(&dialog, "header");
    // A dialog without a visible header has no title to check, and that is no fault.
    if (header != nullptr && header->isVisible()) {
        const QColor ground = colourProperty(itemProperty(header, "background"), "color");
        faults.expectColour(QStringLiteral("the title's ground"), ground, window);
        faults.expectReadable(QStringLiteral("the title"), colourProperty(header, "color"), ground);
    }

    QList<QQuickItem*> texts;
    collect(itemProperty(&dialog, "contentItem"), "QQuickText", texts);
    // Without this an empty content would pass, as the loop below would have nothing to check.
    if (texts.isEmpty()) {
        faults.missing(QStringLiteral("the message"));
    }
    for (QQuickItem* text : std::as_const(texts)) {
        faults.expectReadable(QStringLiteral("the message"), colourProperty(text, "color"), window);
    }

    QQuickItem* footer = itemProperty(&dialog, "footer");
    faults.expectColour(QStringLiteral("the button row"),
                        colourProperty(itemProperty(footer, "background"), "color"), window);
    QList<QQuickItem*> buttons;
    collect(footer, "QQuickAbstractButton", buttons);
    if (buttons.isEmpty()) {
        faults.missing(QStringLiteral("a button"));
    }
    for (QQuickItem* button : std::as_const(buttons)) {
        const QString name = QStringLiteral("\"%1\"").arg(button->property("text").toString());
        // This is the button's own palette entry, not a colour read from its background item.
        const QColor face = paletteColour(button, "button");
        faults.expectColour(name + QStringLiteral("'s face"), face, palette.color(QPalette::Button));
        faults.expectReadable(name, colourProperty(itemProperty(button, "contentItem"), "color"), face);
    }
    return faults.list();
}
