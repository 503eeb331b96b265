#include "PropertyList.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Platform::PropertyList;

namespace {

QVariant sampleDocument()
{
    QVariantMap nested;
    nested.insert(QStringLiteral("flag"), true);
    nested.insert(QStringLiteral("negative"), qint64(-42));
    nested.insert(QStringLiteral("big"), qint64(1) << 40);
    nested.insert(QStringLiteral("real"), 2.5);
    nested.insert(QStringLiteral("text"), QStringLiteral("Grüße ≫ 😀"));
    nested.insert(QStringLiteral("bytes"), QByteArray("\x00\x01\xff", 3));
    nested.insert(QStringLiteral("date"),
                  QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15), QTimeZone::utc()));
    nested.insert(QStringLiteral("list"), QVariantList{qint64(1), QStringLiteral("two"), QVariantList{}});
    return nested;
}

} // namespace

class PropertyListRoundTrip : public ::testing::TestWithParam<Format> {};

TEST_P(PropertyListRoundTrip, KeepsEveryTypeAndValue)
{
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
    EXPECT_EQ(result.value(QStringLiteral("date")).toDateTime(), original.value(QStringLiteral("date")).toDateTime());
    EXPECT_EQ(result.value(QStringLiteral("list")).toList().size(), 3);
}

INSTANTIATE_TEST_SUITE_P(Formats, PropertyListRoundTrip, ::testing::Values(Format::Xml, Format::Binary));

TEST(PropertyList, MalformedInputIsAnErrorNotACrash)
{
    for (const QByteArray& input : {QByteArray(), QByteArray("not a plist"), QByteArray("bplist00\x01\x02", 10),
                                    QByteArray("<?xml version=\"1.0\"?><plist><dict><key>a</key>")}) {
        const auto result = parse(input);
        EXPECT_FALSE(result.value.has_value());
        EXPECT_FALSE(result.error.isEmpty());
    }
}

TEST(PropertyList, RefusesNestingBeyondTheLimit)
{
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

TEST(PropertyList, RefusesValuesWithoutAPropertyListForm)
{
    EXPECT_FALSE(serialize(QVariant(), Format::Xml).has_value());
    EXPECT_FALSE(serialize(QVariantList{QVariant()}, Format::Xml).has_value());
    EXPECT_FALSE(serialize(QDateTime(), Format::Binary).has_value());
}
