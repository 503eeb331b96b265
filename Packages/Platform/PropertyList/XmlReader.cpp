/*
 * Turns XML tokens into a QVariant without recursion. document() pulls the tokens; start() opens a
 * container on m_open or reads a leaf whole, and end() closes the innermost container. Both hand
 * finished values to add(), which stores them in the container now innermost or, when none is
 * open, as the root. Open containers live in a vector, so nesting uses heap rather than call
 * stack. Malformed thrown at some step ends the read, and parseXml turns it into the error.
 */
#include "XmlReader.h"

#include <cmath>
#include <limits>
#include <vector>

#include <QDateTime>
#include <QXmlStreamReader>

namespace Platform::PropertyList {

namespace {

// Thrown inside the reader only; parseXml turns it into the result's error.
struct Malformed {
    QString reason;
};

// An array or dictionary whose end tag has not been met yet. isDictionary selects map or list; key
// is set between a dictionary's key and the value that follows it.
struct Container {
    bool isDictionary = false;
    QVariantList list;
    QVariantMap map;
    std::optional<QString> key;
};

QVariant integer(const QString& text) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    if (const qint64 value = trimmed.toLongLong(&ok, 10); ok) {
        return QVariant(value);
    }
    // Values above the signed range keep their bits, as in the binary form.
    const bool hex = trimmed.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    // Reached for hexadecimal text and for numbers too large for qint64: "0x10" gives 16, and
    // "18446744073709551615" has 64 set bits, so the cast below returns -1.
    const quint64 value = (hex ? trimmed.mid(2) : trimmed).toULongLong(&ok, hex ? 16 : 10);
    if (!ok) {
        throw Malformed{QStringLiteral("\"%1\" is not an integer").arg(trimmed.left(40))};
    }
    return QVariant(static_cast<qint64>(value));
}

QVariant real(const QString& text) {
    const QString trimmed = text.trimmed();
    bool ok = false;
    if (const double value = trimmed.toDouble(&ok); ok) {
        return QVariant(value);
    }
    // Accepts spelled-out forms in either case, so "-Infinity" gives negative infinity.
    const QString lower = trimmed.toLower();
    if (lower == QLatin1String("nan")) {
        return QVariant(std::numeric_limits<double>::quiet_NaN());
    }
    for (const char* infinity : {"inf", "+inf", "infinity", "+infinity", "-inf", "-infinity"}) {
        if (lower == QLatin1String(infinity)) {
            const double value = std::numeric_limits<double>::infinity();
            return QVariant(infinity[0] == '-' ? -value : value);
        }
    }
    throw Malformed{QStringLiteral("\"%1\" is not a real number").arg(trimmed.left(40))};
}

QVariant data(const QString& text) {
    QByteArray encoded = text.toLatin1();
    // The strict decoding below stops at line breaks and tabs, which writers put around and inside
    // the data. The cast keeps bytes above 127 from turning negative.
    encoded.removeIf([](char character) { return QChar::isSpace(static_cast<uchar>(character)); });
    auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        throw Malformed{QStringLiteral("data that is not base64")};
    }
    return QVariant(*decoded);
}

QVariant date(const QString& text) {
    const QDateTime value = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    if (!value.isValid()) {
        throw Malformed{QStringLiteral("\"%1\" is not a date").arg(text.trimmed().left(40))};
    }
    // Text ending in Z is already UTC; text without a zone was read as local time and is shifted
    // here.
    return QVariant(value.toUTC());
}

class Reader {
public:
    Reader(const QByteArray& bytes, int maxDepth)
        : m_xml(bytes)
        , m_maxDepth(maxDepth) {}

    QVariant document() {
        while (!m_xml.atEnd()) {
            switch (m_xml.readNext()) {
            case QXmlStreamReader::StartElement:
                start();
                break;
            case QXmlStreamReader::EndElement:
                end();
                break;
            case QXmlStreamReader::Characters:
                // Text inside leaves and keys is consumed by elementText(), so what arrives here
                // stands between elements and may only be layout.
                if (!m_xml.isWhitespace()) {
                    throw Malformed{QStringLiteral("text outside a value")};
                }
                break;
            case QXmlStreamReader::EntityReference:
                throw Malformed{QStringLiteral("an undeclared entity")};
            default: // the declaration, comments, processing instructions, the document type
                break;
            }
        }
        // The loop also stops on a parser error, such as input that ends early. Checking this
        // before m_root keeps a truncated file from being reported as having no value.
        if (m_xml.hasError()) {
            throw Malformed{QStringLiteral("%1 at line %2").arg(m_xml.errorString()).arg(m_xml.lineNumber())};
        }
        if (!m_root) {
            throw Malformed{QStringLiteral("no value")};
        }
        return *m_root;
    }

private:
    void start() {
        const QStringView name = m_xml.name();
        // The wrapper is accepted once, outermost and before a value; elsewhere the name is
        // treated like other elements and refused.
        if (name == u"plist" && !m_insidePlist && !m_root && m_open.empty()) {
            m_insidePlist = true;
            return;
        }
        if (m_root) {
            throw Malformed{QStringLiteral("more than one value at the top")};
        }
        Container* parent = m_open.empty() ? nullptr : &m_open.back();
        // A dictionary without a pending key accepts nothing but <key>. elementText() reads past
        // </key>, so end() is not called for it.
        if (parent && parent->isDictionary && !parent->key) {
            if (name != u"key") {
                throw Malformed{QStringLiteral("<%1> where a dictionary key belongs").arg(name)};
            }
            parent->key = elementText();
            return;
        }
        // Counts the containers already open, for leaves too: with a limit of 2, a value inside
        // three containers is refused.
        if (static_cast<int>(m_open.size()) > m_maxDepth) {
            throw Malformed{QStringLiteral("property list nested deeper than %1 levels").arg(m_maxDepth)};
        }
        if (name == u"array" || name == u"dict") {
            // The container joins its parent when it ends, once its contents are complete. Growing
            // the vector may move its elements, so parent must not be used after this.
            m_open.push_back(Container{name == u"dict", {}, {}, std::nullopt});
            return;
        }
        add(leaf(name));
    }

    void end() {
        const QStringView name = m_xml.name();
        if (name == u"plist") {
            m_insidePlist = false;
            return;
        }
        // Leaves and keys are read whole when they start, so only containers end here.
        if (m_open.empty()) {
            throw Malformed{QStringLiteral("an unexpected </%1>").arg(name.left(40))};
        }
        Container container = std::move(m_open.back());
        // Removed before add(), which would otherwise put the container into itself.
        m_open.pop_back();
        if (container.key) {
            throw Malformed{QStringLiteral("the key \"%1\" has no value").arg(container.key->left(40))};
        }
        add(container.isDictionary ? QVariant(container.map) : QVariant(container.list));
    }

    QVariant leaf(QStringView name) {
        if (name == u"string") {
            return QVariant(elementText());
        }
        if (name == u"integer") {
            return integer(elementText());
        }
        if (name == u"real") {
            return real(elementText());
        }
        if (name == u"true" || name == u"false") {
            if (!elementText().trimmed().isEmpty()) {
                throw Malformed{QStringLiteral("a Boolean with contents")};
            }
            return QVariant(name == u"true");
        }
        if (name == u"data") {
            return data(elementText());
        }
        if (name == u"date") {
            return date(elementText());
        }
        throw Malformed{QStringLiteral("the unknown element <%1>").arg(name.left(40))};
    }

    QString elementText() {
        QString text = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError()) {
            throw Malformed{QStringLiteral("%1 at line %2").arg(m_xml.errorString()).arg(m_xml.lineNumber())};
        }
        return text;
    }

    void add(QVariant value) {
        if (m_open.empty()) {
            m_root = std::move(value);
            return;
        }
        Container& parent = m_open.back();
        if (parent.isDictionary) {
            // start() has made sure that a key is pending. A repeated key replaces the earlier
            // value, and clearing the key makes the dictionary expect the next one.
            parent.map.insert(*parent.key, std::move(value));
            parent.key.reset();
        } else {
            parent.list.append(std::move(value));
        }
    }

    QXmlStreamReader m_xml;
    const int m_maxDepth;
    bool m_insidePlist = false;
    std::vector<Container> m_open;
    std::optional<QVariant> m_root;
};

} // namespace

ParseResult parseXml(const QByteArray& bytes, int maxDepth) {
    try {
        return {Reader(bytes, maxDepth).document(), QString()};
    } catch (const Malformed& malformed) {
        return {std::nullopt, QStringLiteral("malformed XML property list: %1").arg(malformed.reason)};
    }
}

} // namespace Platform::PropertyList
