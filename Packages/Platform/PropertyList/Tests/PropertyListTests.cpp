/*
 * Exercises parse and serialize from both sides: values written and read back in both formats, XML
 * typed by hand, and binary files assembled byte by byte. The helpers build inputs that serialize
 * would not produce, such as arrays that hold each other. Where a table gives a reason, the error
 * must contain that fragment, so rewording a message in a reader can fail a test here.
 */
#include <limits>

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "Platform/PropertyList/PropertyList.h"
#include "TestSupport/HostilePropertyLists.h"

using namespace Platform::PropertyList;
namespace HostilePropertyLists = TestSupport::HostilePropertyLists;

namespace {

QVariant sampleDocument() {
    QVariantMap nested;
    nested.insert(QStringLiteral("flag"), true);
    nested.insert(QStringLiteral("negative"), qint64(-42));
    nested.insert(QStringLiteral("big"), qint64(1) << 40);
    nested.insert(QStringLiteral("real"), 2.5);
    nested.insert(QStringLiteral("text"), QStringLiteral("Grüße ≫ 😀"));
    // The length is given because the bytes start with a zero, where a plain C string would end
    // and leave the array empty.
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
    // QMap keeps its keys sorted, so this holds whatever order the file stored them in.
    ASSERT_EQ(result.keys(), original.keys());
    // The type is compared because toBool() would also accept a number read in place of the
    // Boolean.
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
    // No bytes at all, no known header, a binary header with two bytes after it, and XML that ends
    // inside a dictionary.
    for (const QByteArray& input :
         {QByteArray(), QByteArray("not a plist"), QByteArray("bplist00\x01\x02", 10),
          QByteArray("<?xml version=\"1.0\"?><plist><dict><key>a</key>")}) {
        const auto result = parse(input);
        EXPECT_FALSE(result.value.has_value());
        EXPECT_FALSE(result.error.isEmpty());
    }
}

TEST(PropertyList, RefusesNestingBeyondTheLimit) {
    // Twenty wraps around the empty list make 21 arrays one inside the other, between the two
    // limits tried below: 30 admits them and 10 does not.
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
    // One null inside a container is enough to refuse the whole value.
    EXPECT_FALSE(serialize(QVariantList{QVariant()}, Format::Xml).has_value());
    EXPECT_FALSE(serialize(QDateTime(), Format::Binary).has_value());
}

namespace {

// A binary property list of hand-laid objects: each entry lists the objects an array refers to.
QByteArray binaryArrays(const std::vector<std::vector<uint16_t>>& arrays) {
    // Lays out header, arrays, offset table and trailer. An entry's position in the argument is
    // its object number and entry 0 is the top object, so {{1}, {0}} is two arrays that hold each
    // other.
    QByteArray body("bplist00");
    std::vector<uint32_t> offsets;
    for (const auto& references : arrays) {
        offsets.push_back(static_cast<uint32_t>(body.size()));
        // The low half of the marker holds the count, so this form fits up to 14 references; 15
        // would announce a count stored separately, which is not written here.
        body.append(static_cast<char>(0xA0 | references.size()));
        for (uint16_t reference : references) {
            // Two bytes, high one first, to match the reference size 2 in the trailer: 258 becomes
            // 01 02.
            body.append(static_cast<char>(reference >> 8)).append(static_cast<char>(reference & 0xFF));
        }
    }
    const auto offsetTable = static_cast<uint64_t>(body.size());
    for (uint32_t offset : offsets) {
        for (int shift = 24; shift >= 0; shift -= 8) {
            body.append(static_cast<char>((offset >> shift) & 0xFF));
        }
    }
    // The trailer takes 32 bytes: six of padding, the sizes of an offset (4) and a reference (2),
    // then object count, top object and offset table position in eight bytes each.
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
    // A length of 3 gives {1}, {2}, {}: three arrays, each but the last holding the next. Indexes
    // are cast to 16 bits, so length may be at most 65536.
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
    // The nesting is 41 arrays deep, well under the default limit of 512, and there is no cycle,
    // so what has to be refused here is the size of the expansion.
    for (uint16_t index = 0; index < 40; ++index) {
        doubling.push_back({static_cast<uint16_t>(index + 1), static_cast<uint16_t>(index + 1)});
    }
    doubling.push_back({});
    EXPECT_FALSE(parse(binaryArrays(doubling)).value.has_value());
}

TEST(PropertyList, SharedObjectsAndModestNestingAreAccepted) {
    // 100 levels stay below the default limit of 512, unlike the 60000 above.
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
    // The string is met with three containers open (array, dict, inner array), so 3 is the
    // smallest limit that admits it. The plist element and the key do not count as levels.
    EXPECT_TRUE(parse(xml, 3).value.has_value());
    EXPECT_FALSE(parse(xml, 2).value.has_value());
}

namespace {

// Deep nesting behind something that holds closing tags without closing anything.
QByteArray deepXmlBehind(const QByteArray& cover) {
    const int levels = 200000;
    return "<?xml version=\"1.0\"?>" + cover + "<plist version=\"1.0\">" +
           QByteArray("<array>").repeated(levels) + QByteArray("</array>").repeated(levels) + "</plist>";
}

// The one-object list "bplist00" + a lone object, with the trailer's fields as given.
QByteArray binaryWithTrailer(const QByteArray& objects, int offsetSize, int referenceSize, uint64_t count,
                             uint64_t top, uint64_t table) {
    // The offset table forms the last bytes of objects, and positions count from the start of the
    // file: "\xA0\x08" is an empty array at 8 and, at 9, a table whose one entry is 8. The
    // trailer's numbers are written as given, so a case can make one of them wrong.
    QByteArray body = "bplist00" + objects;
    body.append(QByteArray(6, '\0')).append(char(offsetSize)).append(char(referenceSize));
    for (uint64_t value : {count, top, table}) {
        for (int shift = 56; shift >= 0; shift -= 8) {
            body.append(static_cast<char>((value >> shift) & 0xFF));
        }
    }
    return body;
}

} // namespace

TEST(PropertyList, HostileInputIsRefusedWithItsReason) {
    // These outnumber the openings in the rows that repeat 600 times, so a plain count of tags
    // would find no depth there; tags have to be told apart from text.
    const QByteArray closers = QByteArray("</array>").repeated(175000);
    // The binary rows can be traced by hand. In "text cut short", 0x63 announces three UTF-16
    // units, which need six bytes, but three remain before the table at 12. In "dictionary holding
    // itself", object 0 names object 1 as its key and object 0 as its value. Rows with zero bytes
    // pass an explicit length, as a C string would end early. The attribute row leaves out "<"
    // because XML forbids it in attribute values.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* reason;
    } cases[] = {
        {"key holding U+0000", HostilePropertyLists::binaryKeyHoldingNul(), "U+0000"},
        {"closing tags in a comment", HostilePropertyLists::xmlNestedBehindComment(), "nested deeper"},
        {"closing tags in a processing instruction", deepXmlBehind("<?note " + closers + "?>"),
         "nested deeper"},
        {"closing tags in a document type",
         deepXmlBehind("<!DOCTYPE plist [<!ENTITY a \"]>" + closers.left(8000) + "\">]>"), "nested deeper"},
        {"closing tags in character data",
         "<plist><array><string><![CDATA[" + closers + "]]></string>" + QByteArray("<array>").repeated(600) +
             "</plist>",
         "nested deeper"},
        {"closing tags in an attribute",
         "<plist v=\"" + QByteArray("/array>").repeated(175000) + "\">" +
             QByteArray("<dict><key>k</key>").repeated(600) + "</plist>",
         "nested deeper"},
        {"reference past the objects", binaryWithTrailer("\xA1\x05\x08", 1, 1, 1, 0, 10),
         "reference to object 5"},
        {"object offset in the trailer", binaryWithTrailer("\xA0\x30", 1, 1, 1, 0, 9),
         "outside the object area"},
        {"offset table past the end", binaryWithTrailer("\xA0\x08", 1, 1, 1, 0, 900), "trailer"},
        {"no objects", binaryWithTrailer("\xA0\x08", 1, 1, 0, 0, 9), "trailer"},
        {"top object out of range", binaryWithTrailer("\xA0\x08", 1, 1, 1, 1, 9), "trailer"},
        {"offsets of nine bytes", binaryWithTrailer("\xA0\x08", 9, 1, 1, 0, 9), "trailer"},
        {"huge element count",
         binaryWithTrailer("\xAF\x13\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x08", 1, 1, 1, 0, 18),
         "past the object area"},
        {"huge text length",
         binaryWithTrailer("\x6F\x13\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x08", 1, 1, 1, 0, 18),
         "past the object area"},
        {"text cut short", binaryWithTrailer(QByteArray("\x63\x00\x61\x00\x08", 5), 1, 1, 1, 0, 12),
         "past the object area"},
        {"key that is a number",
         binaryWithTrailer(QByteArray("\xD1\x01\x01\x10\x07\x08\x0B", 7), 1, 1, 2, 0, 13), "key is not text"},
        {"dictionary holding itself",
         binaryWithTrailer(QByteArray("\xD1\x01\x00\x51\x61\x08\x0B", 7), 1, 1, 2, 0, 13), "contains itself"},
        {"unknown marker", binaryWithTrailer("\x70\x08", 1, 1, 1, 0, 9), "marker 0x70"},
        {"integer of 32 bytes", binaryWithTrailer("\x15\x08", 1, 1, 1, 0, 9), "integer"},
    };
    for (const auto& row : cases) {
        const auto result = parse(row.bytes);
        EXPECT_FALSE(result.value.has_value()) << row.name;
        EXPECT_TRUE(result.error.contains(QLatin1String(row.reason)))
            << row.name << ": " << result.error.toStdString();
    }
}

TEST(PropertyList, ReadsXmlAsOtherWritersLayItOut) {
    // The byte order mark, the document type and the closing tag inside the comment must not
    // disturb the reading.
    const QByteArray xml("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                         "<!-- written by hand </dict> -->\n<plist version=\"1.0\"><dict>\n"
                         "  <key>text</key><string><![CDATA[<b>&]]> &amp; &#x263A;</string>\n"
                         "  <key>data</key><data>\n\tAAH/\n</data>\n"
                         "  <key>date</key><date>2024-02-29T13:14:15Z</date>\n"
                         "  <key>big</key><integer>18446744073709551615</integer>\n"
                         "  <key>hex</key><integer>0x10</integer>\n"
                         "  <key>inf</key><real>-infinity</real>\n"
                         "  <key>empty</key><array/><key>no</key><false/>\n"
                         "</dict></plist>\n");
    const auto parsed = parse(xml);
    ASSERT_TRUE(parsed.value.has_value()) << parsed.error.toStdString();
    const QVariantMap map = parsed.value->toMap();
    EXPECT_EQ(map.value(QStringLiteral("text")).toString(), QStringLiteral("<b>& & ☺"));
    EXPECT_EQ(map.value(QStringLiteral("data")).toByteArray(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(map.value(QStringLiteral("date")).toDateTime(),
              QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15), QTimeZone::utc()));
    // The text is 2^64 - 1, above the signed range; its 64 set bits are kept and read as -1.
    EXPECT_EQ(map.value(QStringLiteral("big")).toLongLong(), -1);
    EXPECT_EQ(map.value(QStringLiteral("hex")).toLongLong(), 16);
    EXPECT_EQ(map.value(QStringLiteral("inf")).toDouble(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(map.value(QStringLiteral("empty")).typeId(), QMetaType::QVariantList);
    // Compared as a QVariant because toBool() would also yield false if the key were missing.
    EXPECT_EQ(map.value(QStringLiteral("no")), QVariant(false));

    // A bare value without the plist element is read as well.
    EXPECT_EQ(parse("<array><true/></array>").value, QVariant(QVariantList{true}));
}

TEST(PropertyList, MalformedXmlIsRefusedWithItsReason) {
    // The reasons are fragments of the messages thrown in XmlReader.cpp. For <b/> inside a string
    // the wording comes from QXmlStreamReader, so the row matches the "line" that the reader adds.
    const struct {
        QByteArray xml;
        const char* reason;
    } cases[] = {
        {"<plist><dict><string>a</string></dict></plist>", "where a dictionary key belongs"},
        {"<plist><dict><key>a</key></dict></plist>", "has no value"},
        {"<plist><integer>12x</integer></plist>", "not an integer"},
        {"<plist><real>fast</real></plist>", "not a real number"},
        {"<plist><data>!!</data></plist>", "base64"},
        {"<plist><date>yesterday</date></plist>", "not a date"},
        {"<plist><true>yes</true></plist>", "Boolean"},
        {"<plist><string>a</string><string>b</string></plist>", "more than one value"},
        {"<plist><set/></plist>", "unknown element <set>"},
        {"<plist>loose</plist>", "text outside a value"},
        {"<plist><string><b/></string></plist>", "line"},
        {"<plist></plist>", "no value"},
    };
    for (const auto& row : cases) {
        const auto result = parse(row.xml);
        EXPECT_FALSE(result.value.has_value()) << row.xml.constData();
        EXPECT_TRUE(result.error.contains(QLatin1String(row.reason)))
            << row.xml.constData() << ": " << result.error.toStdString();
    }
}
