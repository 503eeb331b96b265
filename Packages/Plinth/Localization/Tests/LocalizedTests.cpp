/*
 * Tests that a text falls back to its default without a translation and uses an installed
 * translator when that knows the key. The translator is installed application-wide, so the test
 * that adds it also takes it away.
 */
#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include "Plinth/Localization/Localized.h"

namespace {

// Id-based lookup passes the key as the source text, so that argument alone decides; an empty
// answer means no translation.
class OneTextTranslator : public QTranslator {
public:
    QString translate(const char*, const char* sourceText, const char*, int) const override {
        return QByteArray(sourceText) == "greeting.hello" ? QStringLiteral("Hallo") : QString();
    }
    bool isEmpty() const override { return false; }
};

} // namespace

TEST(Localized, UsesTheDefaultTextWithoutATranslation) {
    EXPECT_EQ(localized("greeting.hello", "Hello", "Greets the user"), QStringLiteral("Hello"));
}

TEST(Localized, UsesAnInstalledTranslationOfTheKey) {
    OneTextTranslator translator;
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(localized("greeting.hello", "Hello", "Greets the user"), QStringLiteral("Hallo"));
    EXPECT_EQ(localized("greeting.bye", "Bye", "Says goodbye"), QStringLiteral("Bye"));
    QCoreApplication::removeTranslator(&translator);
}
