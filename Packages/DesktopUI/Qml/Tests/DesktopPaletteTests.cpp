/*
 * Checks that text colours keep enough contrast with their backgrounds, first on palettes as plain
 * values and then as QML draws them. The value tests pass a light and a dark sample through
 * DesktopPalette::readable and measure the result with DesktopPalette::contrast, so the first test
 * pins that measure to known ratios before the others lean on it. The fixture tests replace the
 * application palette, which is global state, load a small view in a QmlHarness and read its
 * colours back as properties. The fixture puts the palette back afterwards.
 */
#include <QGuiApplication>
#include <QQuickItem>
#include <QtQml/qqmlextensionplugin.h>

#include <gtest/gtest.h>

#include "DesktopUI/Qml/DesktopPalette.h"
#include "DesktopUI/Qml/PaletteColours.h"
#include "DesktopUI/Testing/QmlHarness.h"
#include "DesktopUI/Testing/SamplePalettes.h"

// A statically linked QML module has to be referenced from code, or the linker may drop its plugin
// and the "import DesktopUI" in the views below would not resolve.
Q_IMPORT_QML_PLUGIN(DesktopUIPlugin)

namespace {

// The name does more than label failures: the error text test compares it with "dark" to know what
// PaletteColours::isDark() should answer.
struct NamedPalette {
    const char* name;
    QPalette palette;
};

QList<NamedPalette> samples() {
    return {{"light", SamplePalettes::light()}, {"dark", SamplePalettes::dark()}};
}

// Leaves the application palette as the test found it.
class ApplicationPaletteTest : public testing::Test {
protected:
    // Runs even when an ASSERT leaves the test body early, so a failed load does not leak the
    // sample palette into later tests.
    ~ApplicationPaletteTest() override { QGuiApplication::setPalette(m_saved); }

private:
    // Read while the fixture is constructed, which is before the test body sets another palette.
    QPalette m_saved = QGuiApplication::palette();
};

} // namespace

TEST(DesktopPaletteTest, ContrastIsTheRatioOfLuminancesSeenOnScreen) {
    struct Case {
        QColor foreground;
        QColor background;
        double expected;
    };
    // Each channel is made linear, weighted into a luminance, and the ratio is (lighter + 0.05) /
    // (darker + 0.05): white on black gives 1.05 / 0.05 = 21, and equal colours give 1. Swapping
    // the two colours must not change the result, hence the first two rows.
    const QList<Case> cases{
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::black, 21.0},
        {QColor(0x77, 0x77, 0x77), Qt::white, 4.48},
        {QColor(0x35, 0x35, 0x35), QColor(0x35, 0x35, 0x35), 1.0},
        // Half-transparent black on white shows as mid grey.
        {QColor(0, 0, 0, 128), Qt::white, 4.00},
    };
    for (const Case& c : cases) {
        // The expected values are rounded to two decimals, so the tolerance absorbs the rounding.
        // The half-transparent case blends to grey 127, luminance about 0.212, and 1.05 / 0.262 is
        // about 4.00.
        EXPECT_NEAR(DesktopPalette::contrast(c.foreground, c.background), c.expected, 0.02)
            << c.foreground.name(QColor::HexArgb).toStdString() << " on "
            << c.background.name().toStdString();
    }
}

TEST(DesktopPaletteTest, SecondaryTextAndLinksReadOnWindowsAndFieldsInEveryPalette) {
    for (const NamedPalette& sample : samples()) {
        // Text and background are both taken from the mended palette, as a view would draw them,
        // not from the sample.
        const QPalette readable = DesktopPalette::readable(sample.palette);
        // The disabled group is left out because it is held to a lower minimum, in the next test.
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            for (const QPalette::ColorRole role :
                 {QPalette::PlaceholderText, QPalette::Link, QPalette::LinkVisited}) {
                // One text colour has to serve both backgrounds, so a mend that satisfies the
                // window but not the field fails here.
                for (const QPalette::ColorRole background : {QPalette::Window, QPalette::Base}) {
                    EXPECT_GE(DesktopPalette::contrast(readable.color(group, role),
                                                       readable.color(group, background)),
                              DesktopPalette::minimumTextContrast)
                        << sample.name << " group " << group << " role " << role << " on " << background;
                }
            }
            // Only what did not read is changed.
            EXPECT_EQ(readable.color(group, QPalette::WindowText),
                      sample.palette.color(group, QPalette::WindowText));
            EXPECT_EQ(readable.color(group, QPalette::Highlight),
                      sample.palette.color(group, QPalette::Highlight));
        }
    }
}

// Disabled text is bounded from both sides: enough contrast to be made out, but less than enabled
// text, or the two states would look alike.
TEST(DesktopPaletteTest, DisabledTextReadsYetStaysFainterThanText) {
    for (const NamedPalette& sample : samples()) {
        const QPalette readable = DesktopPalette::readable(sample.palette);
        for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            for (const QPalette::ColorRole background : {QPalette::Window, QPalette::Base}) {
                // The same disabled background stands behind both measurements, so the comparison
                // with active text depends on the text colour alone.
                const QColor behind = readable.color(QPalette::Disabled, background);
                const double disabled =
                    DesktopPalette::contrast(readable.color(QPalette::Disabled, role), behind);
                EXPECT_GE(disabled, DesktopPalette::minimumDisabledTextContrast)
                    << sample.name << " role " << role << " on " << background;
                EXPECT_LT(disabled, DesktopPalette::contrast(readable.color(QPalette::Active, role), behind))
                    << sample.name << " role " << role << " on " << background;
            }
        }
    }
}

// Guards the tests above: if the samples already met the minimums, those tests would pass even
// with a readable() that did nothing.
TEST(DesktopPaletteTest, TheSampleSchemesNeedTheMend) {
    // Qt's derived secondary text on light grey, and the dark scheme's blue link on dark grey, do not read.
    const QPalette light = SamplePalettes::light();
    // Without a group, color() reads the palette's current group, which is Active unless it has
    // been set otherwise.
    EXPECT_LT(DesktopPalette::contrast(light.color(QPalette::PlaceholderText), light.color(QPalette::Window)),
              DesktopPalette::minimumTextContrast);
    const QPalette dark = SamplePalettes::dark();
    EXPECT_LT(DesktopPalette::contrast(dark.color(QPalette::Link), dark.color(QPalette::Window)),
              DesktopPalette::minimumTextContrast);
    // The light scheme's disabled grey on white fields is hard to make out.
    EXPECT_LT(DesktopPalette::contrast(light.color(QPalette::Disabled, QPalette::Text),
                                       light.color(QPalette::Disabled, QPalette::Base)),
              DesktopPalette::minimumDisabledTextContrast);
}

TEST(DesktopPaletteTest, AReadablePaletteIsKeptAsItIs) {
    for (const NamedPalette& sample : samples()) {
        const QPalette once = DesktopPalette::readable(sample.palette);
        // Palette equality covers the brushes of all groups and roles, so a second pass may not
        // nudge even one colour that already reads. Mending a palette repeatedly therefore cannot
        // make it drift.
        EXPECT_EQ(DesktopPalette::readable(once), once) << sample.name;
    }
}

// The fault users saw: controls drawn light while labels took the dark desktop's text colour. Every window
// opened later draws the same way.
TEST_F(ApplicationPaletteTest, ControlsAndTextOfEveryWindowDrawFromTheDesktopsPalette) {
    // The palette goes in unmended. Below, faces and main text are compared with these raw
    // colours, while secondary text and links are compared with the mended ones.
    QGuiApplication::setPalette(SamplePalettes::dark());
    const QPalette dark = SamplePalettes::dark();
    const QPalette drawn = DesktopPalette::readable(dark);
    // Each pass builds its own harness and so a new window; the second shows that the colours do
    // not depend on being the first view loaded.
    for (int window = 1; window <= 2; ++window) {
        QmlHarness harness;
        QQuickItem* view =
            harness.loadQml("import QtQuick\nimport QtQuick.Controls\nimport DesktopUI\nPane {\n"
                            "  property color paneFace: palette.window\n"
                            "  property color buttonFace: button.palette.button\n"
                            "  property color buttonText: button.palette.buttonText\n"
                            "  property color fieldFace: field.palette.base\n"
                            "  property color fieldText: field.palette.text\n"
                            "  property color labelText: label.palette.windowText\n"
                            "  property color labelSecondary: label.palette.placeholderText\n"
                            "  property color textLink: LinkColours.link\n"
                            "  property color systemText: system.windowText\n"
                            "  property color systemSecondary: system.placeholderText\n"
                            "  Column { Button { id: button }\n  TextField { id: field }\n"
                            "    Label { id: label } }\n  SystemPalette { id: system } }\n");
        ASSERT_NE(view, nullptr) << harness.errors().toStdString();
        // A name the view does not declare yields an invalid QColor, so these strings must match
        // the property names in the QML text.
        const auto colour = [view](const char* name) { return view->property(name).value<QColor>(); };
        EXPECT_EQ(colour("paneFace"), dark.color(QPalette::Window)) << window;
        EXPECT_EQ(colour("buttonFace"), dark.color(QPalette::Button)) << window;
        EXPECT_EQ(colour("buttonText"), dark.color(QPalette::ButtonText)) << window;
        EXPECT_EQ(colour("fieldFace"), dark.color(QPalette::Base)) << window;
        EXPECT_EQ(colour("fieldText"), dark.color(QPalette::Text)) << window;
        // The label is compared with SystemPalette rather than with a fixed colour: both routes to
        // the palette must agree within the same view.
        EXPECT_EQ(colour("labelText"), colour("systemText")) << window;
        EXPECT_EQ(colour("labelSecondary"), colour("systemSecondary")) << window;
        EXPECT_EQ(colour("labelSecondary"), drawn.color(QPalette::PlaceholderText)) << window;
        EXPECT_EQ(colour("textLink"), drawn.color(QPalette::Link)) << window;
        // Measured on the colours the view draws with.
        for (const char* background : {"paneFace", "fieldFace"}) {
            for (const char* foreground : {"labelSecondary", "textLink"}) {
                // The equalities above tie the colours to the palette; this measures the pairs a
                // user really sees, whatever their source.
                EXPECT_GE(DesktopPalette::contrast(colour(foreground), colour(background)),
                          DesktopPalette::minimumTextContrast)
                    << foreground << " on " << background;
            }
        }
    }
}

// Error text stays red and reads on windows and fields, bare or on its tint, in a light and a dark palette;
// the views read it as they read the palette.
TEST_F(ApplicationPaletteTest, ErrorTextIsRedAndReadsInEveryPalette) {
    for (const NamedPalette& sample : samples()) {
        QGuiApplication::setPalette(DesktopPalette::readable(sample.palette));
        const QColor error = PaletteColours::error();
        // Asks for a clear lead of red, more than 80 of 255 steps over green and blue, so that
        // mixing in the text colour for contrast cannot wash the hue out.
        EXPECT_GT(error.red(), error.green() + 80) << sample.name;
        EXPECT_GT(error.red(), error.blue() + 80) << sample.name;
        for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base}) {
            const QColor background = sample.palette.color(QPalette::Active, role);
            QColor tinted = PaletteColours::errorBackground();
            // The tint is translucent, so it is blended over the background by hand to get the
            // opaque colour behind the text. With alpha 0.25, a channel of 1.0 over 0.2 becomes
            // 0.25 + 0.75 * 0.2 = 0.4.
            const double alpha = tinted.alphaF();
            tinted = QColor::fromRgbF(
                static_cast<float>(alpha * tinted.redF() + (1 - alpha) * background.redF()),
                static_cast<float>(alpha * tinted.greenF() + (1 - alpha) * background.greenF()),
                static_cast<float>(alpha * tinted.blueF() + (1 - alpha) * background.blueF()));
            for (const QColor& behind : {background, tinted}) {
                EXPECT_GE(DesktopPalette::contrast(error, behind), DesktopPalette::minimumTextContrast)
                    << sample.name << " on " << behind.name().toStdString();
            }
        }
        // Wrapped in QByteArray to compare the characters; two const char pointers would be
        // compared by address.
        EXPECT_EQ(PaletteColours::isDark(), QByteArray(sample.name) == "dark");

        QmlHarness harness;
        QQuickItem* view = harness.loadQml("import QtQuick\nimport DesktopUI\nItem {\n"
                                           "  property color error: PaletteColours.error\n"
                                           "  property bool dark: PaletteColours.dark }\n");
        ASSERT_NE(view, nullptr) << harness.errors().toStdString();
        EXPECT_EQ(view->property("error").value<QColor>(), error) << sample.name;
        EXPECT_EQ(view->property("dark").toBool(), PaletteColours::isDark()) << sample.name;
    }
    // Red moves towards the text: darker on the light scheme, lighter on the dark one.
    QGuiApplication::setPalette(SamplePalettes::light());
    // Pure red has an HSL lightness of about half the range, so mixing in dark text lowers it and
    // mixing in light text raises it.
    EXPECT_LT(PaletteColours::error().lightness(), QColor(Qt::red).lightness());
    QGuiApplication::setPalette(SamplePalettes::dark());
    EXPECT_GT(PaletteColours::error().lightness(), QColor(Qt::red).lightness());
}
