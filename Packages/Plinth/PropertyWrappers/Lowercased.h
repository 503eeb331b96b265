#pragma once

#include <utility>

#include <QString>

// A text that is always stored in lower case (Unicode's locale-independent mapping), whatever is written.
class Lowercased {
public:
    explicit Lowercased(const QString& wrappedValue = QString());

    const QString& wrappedValue() const { return m_value; }
    void setWrappedValue(const QString& value);
    Lowercased& operator=(const QString& value);

    // Changes the text in place; the result is normalised once the change returns.
    template <typename Change>
    void modify(Change&& change) {
        std::forward<Change>(change)(m_value);
        setWrappedValue(m_value);
    }

    bool operator==(const Lowercased& other) const = default;

private:
    QString m_value;
};

size_t qHash(const Lowercased& value, size_t seed = 0);
