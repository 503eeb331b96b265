#pragma once

#include <algorithm>

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// The first occurrence of each distinct element, in the order of the input. Elements need qHash or
// std::hash, and equality.
template <typename T>
QList<T> uniqued(const QList<T>& list) {
    QList<T> result;
    QSet<T> seen;
    seen.reserve(list.size());
    for (const T& element : list) {
        const qsizetype before = seen.size();
        seen.insert(element);
        if (seen.size() != before) {
            result.append(element);
        }
    }
    return result;
}

template <typename T>
bool isNotEmpty(const QList<T>& list) {
    return !list.isEmpty();
}

// `list` with each element replaced by the first equal element of `reference`, or kept when there is none;
// useful when equality looks at an identity and the reference holds the current values.
template <typename T>
QList<T> elements(const QList<T>& reference, const QList<T>& list) {
    QList<T> result;
    result.reserve(list.size());
    for (const T& element : list) {
        const auto match = std::find(reference.cbegin(), reference.cend(), element);
        result.append(match != reference.cend() ? *match : element);
    }
    return result;
}

// True when every element of `list` is also in `other`; true for an empty list.
template <typename T>
bool isContained(const QList<T>& list, const QList<T>& other) {
    return std::all_of(list.cbegin(), list.cend(), [&](const T& element) { return other.contains(element); });
}

// The texts joined with a line feed between neighbours.
QString joinedAsLines(const QStringList& lines);

// The texts joined without separator, then cut after every line feed; a line feed right after another
// starts the next piece rather than making an empty one ("a\n\nb" gives "a\n" and "\nb").
QStringList splitIntoLines(const QStringList& texts);
