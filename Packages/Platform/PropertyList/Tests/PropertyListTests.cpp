#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "PropertyList.h"

using namespace Platform::PropertyList;

namespace {

QVariant sampleDocument() {
    QVariantMap nested;
    nested.insert(QStringLiteral("flag"), true);
    nested.insert(QStringLiteral("negative"), qint64(-42));
    nested.insert(QStringLiteral("big"), qint64(1) << 40);
    nested.insert(QStringLiteral("real"), 2.5);
    nested.insert(QStringLiteral("text"), QStringLiteral("Grüße ≫ 😀"));
    nested.insert(QStringLiteral("bytes"), QByteArray("\x00\x01\xff", 3));
    nested.insert(QStringLiteral("date"), QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15), QTimeZone::utc()));
    nested.insert(QStringLiteral("list"), QVariantList{qint64(1), QStringLiteral("two"), QVariantList{}});
    return nested;
}

} // namespace

class PropertyListRoundTrip : public ::testing::TestWithParam<Format> {};

TEST_P(PropertyListRoundTrip, KeepsEveryTypeAndValue) {
    const auto bytes = serialize(sampleDocument(), GetParam());
    ASSERT_TRUE(bytes.has_value());
    const auto parsed = parse(*bytes);
    ASSERT_TRUE(parsed.value.has_value()) << parsed.error.toStdString();

    const QVariantMap original = sampleDocument().toMap();
    const QVariantMap result = parsed.value->toMap();
    ASSERT_EQ(result.keys(), original.keys());
    EXPECT_EQ(result.value(QStringLiteral("flag")).typeId(), QMetaType::Bool);
    EXPECT_EQ(result.value(QStringLiteral("negative")).toLongLong(), -42);
    EXPECT_EQ(result.value(QStringLiteral("big")).toLongLong(), qint64(1) << 40);
    EXPECT_DOUBLE_EQ(result.value(QStringLiteral("real")).toDouble(), 2.5);
    EXPECT_EQ(result.value(QStringLiteral("text")).toString(), QStringLiteral("Grüße ≫ 😀"));
    EXPECT_EQ(result.value(QStringLiteral("bytes")).toByteArray(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(result.value(QStringLiteral("date")).toDateTime(),
              original.value(QStringLiteral("date")).toDateTime());
    EXPECT_EQ(result.value(QStringLiteral("list")).toList().size(), 3);
}

INSTANTIATE_TEST_SUITE_P(Formats, PropertyListRoundTrip, ::testing::Values(Format::Xml, Format::Binary));

TEST(PropertyList, MalformedInputIsAnErrorNotACrash) {
    for (const QByteArray& input :
         {QByteArray(), QByteArray("not a plist"), QByteArray("bplist00\x01\x02", 10),
          QByteArray("<?xml version=\"1.0\"?><plist><dict><key>a</key>")}) {
        const auto result = parse(input);
        EXPECT_FALSE(result.value.has_value());
        EXPECT_FALSE(result.error.isEmpty());
    }
}

TEST(PropertyList, RefusesNestingBeyondTheLimit) {
    QVariant value = QVariantList{};
    for (int level = 0; level < 20; ++level) {
        value = QVariantList{value};
    }
    const auto bytes = serialize(value, Format::Binary);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_TRUE(parse(*bytes, 30).value.has_value());
    const auto refused = parse(*bytes, 10);
    EXPECT_FALSE(refused.value.has_value());
    EXPECT_TRUE(refused.error.contains(QStringLiteral("nested")));
}

TEST(PropertyList, RefusesValuesWithoutAPropertyListForm) {
    EXPECT_FALSE(serialize(QVariant(), Format::Xml).has_value());
    EXPECT_FALSE(serialize(QVariantList{QVariant()}, Format::Xml).has_value());
    EXPECT_FALSE(serialize(QDateTime(), Format::Binary).has_value());
}

namespace {

// A binary property list of hand-laid objects: each entry lists the objects an array refers to.
QByteArray binaryArrays(const std::vector<std::vector<uint16_t>>& arrays) {
    QByteArray body("bplist00");
    std::vector<uint32_t> offsets;
    for (const auto& references : arrays) {
        offsets.push_back(static_cast<uint32_t>(body.size()));
        body.append(static_cast<char>(0xA0 | references.size()));
        for (uint16_t reference : references) {
            body.append(static_cast<char>(reference >> 8)).append(static_cast<char>(reference & 0xFF));
        }
    }
    const auto offsetTable = static_cast<uint64_t>(body.size());
    for (uint32_t offset : offsets) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            body.append(static_cast<char>((offset >> shift) & 0xFF));
        }
    }
    body.append(QByteArray(6, '\0')).append(char(4)).append(char(2));
    for (uint64_t value : {static_cast<uint64_t>(arrays.size()), uint64_t(0), offsetTable}) {
        for (int shift = 56; shift >= 0; shift -= 8) {
            body.append(static_cast<char>((value >> shift) & 0xFF));
        }
    }
    return body;
}

std::vector<std::vector<uint16_t>> chain(int length) {
    std::vector<std::vector<uint16_t>> arrays;
    for (int index = 0; index < length - 1; ++index) {
        arrays.push_back({static_cast<uint16_t>(index + 1)});
    }
    arrays.push_back({});
    return arrays;
}

} // namespace

TEST(PropertyList, HostileNestingIsRefusedBeforeParsing) {
    const int levels = 1000000;
    const QByteArray deepXml = QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\">") +
                               QByteArray("<array>").repeated(levels) +
                               QByteArray("</array>").repeated(levels) + QByteArray("</plist>");
    EXPECT_FALSE(parse(deepXml).value.has_value());
    EXPECT_FALSE(parse(binaryArrays(chain(60000))).value.has_value());
    EXPECT_FALSE(parse(binaryArrays({{1}, {0}})).value.has_value()) << "a reference cycle";

    // Every array refers to the next one twice: 2^40 copies once expanded.
    std::vector<std::vector<uint16_t>> doubling;
    for (uint16_t index = 0; index < 40; ++index) {
        doubling.push_back({static_cast<uint16_t>(index + 1), static_cast<uint16_t>(index + 1)});
    }
    doubling.push_back({});
    EXPECT_FALSE(parse(binaryArrays(doubling)).value.has_value());
}

TEST(PropertyList, SharedObjectsAndModestNestingAreAccepted) {
    EXPECT_TRUE(parse(binaryArrays(chain(100))).value.has_value());
    // Every array refers to the next one twice: 2^10 copies once expanded.
    std::vector<std::vector<uint16_t>> shared;
    for (uint16_t index = 0; index < 10; ++index) {
        shared.push_back({static_cast<uint16_t>(index + 1), static_cast<uint16_t>(index + 1)});
    }
    shared.push_back({});
    const auto parsed = parse(binaryArrays(shared));
    ASSERT_TRUE(parsed.value.has_value()) << parsed.error.toStdString();
    EXPECT_EQ(parsed.value->toList().size(), 2);
    const QByteArray xml("<?xml version=\"1.0\"?><plist version=\"1.0\"><array><array/><dict><key>a</key>"
                         "<array><string>x</string></array></dict></array></plist>");
    EXPECT_TRUE(parse(xml, 3).value.has_value());
    EXPECT_FALSE(parse(xml, 2).value.has_value());
}
