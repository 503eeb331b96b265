#pragma once

#include <concepts>
#include <optional>
#include <tuple>
#include <variant>

#include <QMap>
#include <QString>

#include "URLSchemeRouter/QueryItem.h"
#include "URLSchemeRouter/QueryItemDecodingError.h"
#include "URLSchemeRouter/QueryItemValue.h"

// A record readable from and writable to query items declares its fields once:
//
//     struct Parameters {
//         QString id;
//         std::optional<int> count;
//         static constexpr auto queryItemFields()
//         {
//             return std::tuple{QueryItemField{"id", &Parameters::id},
//                               QueryItemField{"count", &Parameters::count}};
//         }
//     };
//
// Fields hold QString, int or bool, each optionally wrapped in std::optional. Reading takes the first item
// of a field's name and ignores items no field names; writing gives one item per present field, in
// declaration order.

template <typename Record, typename Value>
struct QueryItemField {
    const char* name;
    Value Record::*member;
};

template <typename Record, typename Value>
QueryItemField(const char*, Value Record::*) -> QueryItemField<Record, Value>;

template <typename Record>
concept QueryItemRecord = std::default_initializable<Record> && requires {
    Record::queryItemFields();
};

// What an output may be: a declared record, or a map from text to text (one item per entry, by key).
template <typename Output>
concept QueryItemEncodable = QueryItemRecord<Output> || std::same_as<Output, QMap<QString, QString>>;

template <QueryItemRecord Record>
std::variant<Record, QueryItemDecodingError> decodeQueryItems(const QueryItems& items);

template <QueryItemEncodable Output>
QueryItems encodeQueryItems(const Output& output);

namespace QueryItemCodingDetail {

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename Value>
std::optional<QueryItemDecodingError> readField(const QueryItems& items, const QString& name, Value& target) {
    const QueryItem* item = firstQueryItem(items, name);
    if constexpr (IsOptional<Value>::value) {
        using Wrapped = typename Value::value_type;
        // An optional number or flag written without a value counts as absent; an optional text reads as
        // empty, so that "?id" and "?id=" both mean an empty id.
        if (!item || (!std::same_as<Wrapped, QString> && QueryItemValue::isMissing(item->value))) {
            target.reset();
            return std::nullopt;
        }
        Wrapped value{};
        if (const auto failure = QueryItemValue::read(item->value, value)) {
            return QueryItemDecodingError{*failure, {name}};
        }
        target = std::move(value);
    } else {
        if (!item) {
            return QueryItemDecodingError{QueryItemDecodingError::Kind::KeyNotFound, {name}};
        }
        if (const auto failure = QueryItemValue::read(item->value, target)) {
            return QueryItemDecodingError{*failure, {name}};
        }
    }
    return std::nullopt;
}

template <typename Value>
void writeField(QueryItems& items, const QString& name, const Value& value) {
    if constexpr (IsOptional<Value>::value) {
        if (value) {
            items.append({name, QueryItemValue::write(*value)});
        }
    } else {
        items.append({name, QueryItemValue::write(value)});
    }
}

} // namespace QueryItemCodingDetail

template <QueryItemRecord Record>
std::variant<Record, QueryItemDecodingError> decodeQueryItems(const QueryItems& items) {
    Record record;
    std::optional<QueryItemDecodingError> failure;
    std::apply(
        [&](const auto&... fields) {
            // Stops at the first field that fails, in declaration order.
            ((failure = QueryItemCodingDetail::readField(items, QString::fromUtf8(fields.name),
                                                         record.*(fields.member))) ||
             ...);
        },
        Record::queryItemFields());
    if (failure) {
        return *failure;
    }
    return record;
}

template <QueryItemEncodable Output>
QueryItems encodeQueryItems(const Output& output) {
    QueryItems items;
    if constexpr (QueryItemRecord<Output>) {
        std::apply(
            [&](const auto&... fields) {
                (QueryItemCodingDetail::writeField(items, QString::fromUtf8(fields.name),
                                                   output.*(fields.member)),
                 ...);
            },
            Output::queryItemFields());
    } else {
        for (auto entry = output.cbegin(); entry != output.cend(); ++entry) {
            items.append({entry.key(), entry.value()});
        }
    }
    return items;
}
