#pragma once

#include <optional>

#include <QJsonValue>
#include <QList>
#include <QString>

#include "Plinth/CodableExtensions/JSONDecoding.h"

// The choices the intents offer. Their raw values are also what the Shortcuts app stored inside users'
// legacy Tagger actions, so they are read back exactly (letter case counts).

enum class MenuLevel { top, submenu };
enum class TagType { app, general };
enum class WorkflowListType { tagged, active, global };

// For each enumeration: every case in declaration order, construction from and to the raw value,
// the display texts, and the encoding of a case as its raw value, a bare JSON text.
template <typename Enumeration>
struct IntentEnumeration {
    static QList<Enumeration> allCases();
    static std::optional<Enumeration> fromRawValue(const QString& rawValue);
    static QString rawValue(Enumeration value);
    // The texts are looked up once, on first use.
    static QString typeDisplayText();
    static QString displayText(Enumeration value);
    // The keys the texts are looked up under.
    static QString typeDisplayTextKey();
    static QString displayTextKey(Enumeration value);
    static QJsonValue toJson(Enumeration value) { return rawValue(value); }
};

extern template struct IntentEnumeration<MenuLevel>;
extern template struct IntentEnumeration<TagType>;
extern template struct IntentEnumeration<WorkflowListType>;

// A case is read from JSON as its raw value text.
template <typename Enumeration>
struct IntentEnumerationJSONDecoding {
    static std::optional<Enumeration> decode(const QJsonValue& json) {
        const auto text = JSONDecoding<QString>::decode(json);
        return text ? IntentEnumeration<Enumeration>::fromRawValue(*text) : std::nullopt;
    }
};

template <>
struct JSONDecoding<MenuLevel> : IntentEnumerationJSONDecoding<MenuLevel> {};
template <>
struct JSONDecoding<TagType> : IntentEnumerationJSONDecoding<TagType> {};
template <>
struct JSONDecoding<WorkflowListType> : IntentEnumerationJSONDecoding<WorkflowListType> {};
