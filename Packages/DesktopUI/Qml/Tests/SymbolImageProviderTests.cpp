/*
 * Checks how a symbol name becomes a picture: from the icon theme first, then from the bundled
 * drawings, and last as a question mark with a log line. The fixture writes a tiny icon theme to a
 * temporary folder and points QIcon's global theme settings at it, so results do not depend on the
 * icons installed on the machine. Tests then request pictures from a provider and look at single
 * pixels or at the set of opaque colours. The lookup of bundled files is also tested directly
 * through SymbolNames.
 */
#include <QColor>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "DesktopUI/Qml/SymbolImageProvider.h"
#include "DesktopUI/Qml/SymbolNames.h"
#include "Platform/UnifiedLog/LogCapture.h"

namespace {

// ASSERT returns from the function it stands in, which is why this helper returns void. The file
// is flushed and closed when it goes out of scope.
void write(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray square(const char* colour) {
    return QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\"><rect width=\"16\" "
                      "height=\"16\" fill=\"") +
           colour + "\"/></svg>";
}

// An icon theme with a symbolic information icon (red) and a full-colour browser icon (orange over blue).
class SymbolImageProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString theme = m_folder.filePath(QStringLiteral("TestIcons"));
        QDir().mkpath(theme + QStringLiteral("/scalable"));
        write(theme + QStringLiteral("/index.theme"),
              "[Icon Theme]\nName=TestIcons\nDirectories=scalable\n\n"
              "[scalable]\nSize=16\nType=Scalable\nMinSize=8\nMaxSize=512\n");
        write(theme + QStringLiteral("/scalable/dialog-information-symbolic.svg"), square("#ff0000"));
        write(
            theme + QStringLiteral("/scalable/web-browser.svg"),
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 16\"><rect width=\"16\" height=\"8\" "
            "fill=\"#ff8000\"/><rect y=\"8\" width=\"16\" height=\"8\" fill=\"#0000ff\"/></svg>");
        // Saved before anything is changed, because these settings are shared by the whole
        // process.
        m_searchPaths = QIcon::themeSearchPaths();
        m_themeName = QIcon::themeName();
        m_fallbackName = QIcon::fallbackThemeName();
        // With this folder as the only search path and the test theme also as fallback, a name
        // missing here cannot be answered by an installed theme.
        QIcon::setThemeSearchPaths({m_folder.path()});
        QIcon::setThemeName(QStringLiteral("TestIcons"));
        QIcon::setFallbackThemeName(QStringLiteral("TestIcons"));
    }
    // The folder is deleted along with the fixture, so later tests must not be left with a theme
    // that points into it.
    void TearDown() override {
        QIcon::setThemeSearchPaths(m_searchPaths);
        QIcon::setThemeName(m_themeName);
        QIcon::setFallbackThemeName(m_fallbackName);
    }

    // Each request also checks that the size reported through the pointer is that of the returned
    // picture.
    QImage request(const QString& id, QSize requested = QSize(32, 32)) {
        QSize size;
        const QImage image = m_provider.requestPixmap(id, &size, requested).toImage();
        EXPECT_EQ(size, image.size()) << id.toStdString();
        return image;
    }

    // Lists each fully opaque colour once. Smoothed edge pixels are partly transparent and are
    // skipped, so a drawing in one tint yields a single entry.
    static QList<QColor> opaqueColours(const QImage& image) {
        QList<QColor> colours;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor colour = image.pixelColor(x, y);
                if (colour.alpha() == 255 && !colours.contains(colour)) {
                    colours.append(colour);
                }
            }
        }
        return colours;
    }

    QTemporaryDir m_folder;
    QStringList m_searchPaths;
    QString m_themeName;
    QString m_fallbackName;
    SymbolImageProvider m_provider;
};

} // namespace

TEST_F(SymbolImageProviderTest, ThemeIconsFirstSymbolicOnesInTheTextColour) {
    const struct {
        const char* id;
        QColor centre;
    } cases[] = {
        // info.circle → dialog-information-symbolic (the theme has no help-about), tinted.
        {"info.circle?color=00ff00", QColor(0, 255, 0)},
        {"info.circle", QColor(0, 0, 0)},
        // globe → web-browser, full colour: drawn as the theme made it.
        {"globe?color=00ff00", QColor(0, 0, 255)},
        {"globe", QColor(0, 0, 255)},
    };
    for (const auto& entry : cases) {
        const QImage image = request(QString::fromUtf8(entry.id));
        ASSERT_EQ(image.size(), QSize(32, 32)) << entry.id;
        // At 32 by 32 the 16 unit drawing is doubled, so the blue half of the browser icon starts
        // at y = 16 and this pixel lies inside it, away from the border between the halves.
        EXPECT_EQ(image.pixelColor(16, 20), entry.centre) << entry.id;
    }
}

TEST_F(SymbolImageProviderTest, NamesTheThemeLacksUseTheBundledDrawings) {
    const QImage laurel = request(QStringLiteral("laurel.leading?color=00ff00"), QSize(48, 48));
    EXPECT_EQ(laurel.size(), QSize(48, 48));
    const QList<QColor> colours = opaqueColours(laurel);
    ASSERT_FALSE(colours.isEmpty());
    // Exactly one opaque colour, the requested one: the bundled drawing is tinted throughout.
    EXPECT_EQ(colours, QList<QColor>{QColor(0, 255, 0)});
}

TEST_F(SymbolImageProviderTest, AnUnknownNameIsAQuestionMarkAndLoggedOnce) {
    Platform::UnifiedLog::LogCapture log;
    const QImage unknown = request(QStringLiteral("no.such.symbol"));
    // Repeated only for the log: the expected messages below name this symbol once.
    request(QStringLiteral("no.such.symbol"));
    // A second unknown name must give the same picture but a log line of its own, so the limit is
    // per name and not for all.
    EXPECT_EQ(unknown, request(QStringLiteral("questionmark.circle.bundled.only")));
    EXPECT_FALSE(opaqueColours(unknown).isEmpty());
    EXPECT_EQ(log.messages("SymbolImageProvider"),
              (QStringList{QStringLiteral("No icon for the symbol no.such.symbol"),
                           QStringLiteral("No icon for the symbol questionmark.circle.bundled.only")}));
}

// Paths, capitals and a leading dot find no drawing, even where the path would lead to a bundled
// one. "trash" is well formed but has no bundled drawing.
TEST(SymbolNamesTest, OnlyPlainSymbolNamesReachTheBundledFiles) {
    const struct {
        const char* name;
        bool bundled;
    } cases[] = {
        {"laurel.leading", true},
        {"laurel.trailing", true},
        {"questionmark.circle", true},
        {"../Symbols/laurel.leading", false},
        {"/etc/passwd", false},
        {"", false},
        {".svg", false},
        {"Laurel.Leading", false},
        {"trash", false},
    };
    for (const auto& entry : cases) {
        EXPECT_EQ(!SymbolNames::fallbackFile(QString::fromUtf8(entry.name)).isEmpty(), entry.bundled)
            << entry.name;
    }
}
