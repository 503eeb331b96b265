/*
 * Tests the decoding of JSON files that are looked up by name in a bundle folder. bundleWith
 * writes the given files to disk under the current test home and wraps the folder as a bundle,
 * which the tests hand to decodeBundledFile. One test covers success, one runs a table of
 * failures, and the last checks how such an error reads once it is converted to the general Error.
 */
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "Plinth/JSONExtensions/BundledJSONDecoding.h"
#include "TestSupport/TemporaryHome.h"

namespace {

// Keys are file names and values their raw bytes. Each QFile closes at the end of its loop pass,
// so the content is on disk before the bundle is read. EXPECT_TRUE is used since the ASSERT macros
// cannot stand in a function that returns a value.
Platform::Bundle bundleWith(const QMap<QString, QByteArray>& files) {
    const QString folder = TestSupport::currentHome().path() + QStringLiteral("/bundle");
    QDir().mkpath(folder);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QFile file(folder + QLatin1Char('/') + it.key());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(it.value());
    }
    // A folder where a file is expected exists but cannot be read as one.
    QDir(folder).mkdir(QStringLiteral("folder.json"));
    return Platform::Bundle(folder, QString());
}

} // namespace

TEST(DecodeBundledFile, DecodesTheNamedResource) {
    const auto bundle = bundleWith({{QStringLiteral("names.json"), R"(["a", "b"])"}});
    const auto names = decodeBundledFile<QStringList>(QStringLiteral("names.json"), bundle);
    ASSERT_TRUE(names.isSuccess());
    EXPECT_EQ(names.value(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}

TEST(DecodeBundledFile, FailsWithTheCaseAndTheNameAskedFor) {
    const auto bundle =
        bundleWith({{QStringLiteral("names.json"), R"(["a", 1])"}, {QStringLiteral("broken.json"), "{"}});
    using Kind = JSONDecoderCustomError::Kind;
    // The name "names" fails although names.json exists, so the extension must be given.
    // names.json is valid JSON whose number 1 is no string, while broken.json is not JSON at all;
    // both end as the same decoding error.
    const struct {
        QString name;
        Kind expected;
    } cases[] = {
        {QStringLiteral("names"), Kind::unableToLocateJSONFile},
        {QStringLiteral("missing.json"), Kind::unableToLocateJSONFile},
        {QStringLiteral("folder.json"), Kind::unableToLoadJSONFile},
        {QStringLiteral("names.json"), Kind::unableToDecodeJSONFile},
        {QStringLiteral("broken.json"), Kind::unableToDecodeJSONFile},
    };
    for (const auto& testCase : cases) {
        const auto result = decodeBundledFile<QStringList>(testCase.name, bundle);
        ASSERT_TRUE(result.isFailure()) << testCase.name.toStdString();
        // The error has to carry the name exactly as it was asked for, as well as the kind.
        EXPECT_EQ(result.error(), (JSONDecoderCustomError{testCase.expected, testCase.name}));
    }
}

TEST(DecodeBundledFile, ErrorsDescribeTheirFile) {
    const Error error =
        toError({JSONDecoderCustomError::Kind::unableToLocateJSONFile, QStringLiteral("x.json")});
    EXPECT_EQ(error.domain(), QStringLiteral("JSONDecoderCustomError"));
    EXPECT_EQ(error.description(), QStringLiteral("Unable to locate the JSON file \"x.json\" in the bundle"));
}
