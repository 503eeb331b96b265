#pragma once

#include <utility>

#include <QString>

// A text that is always stored without white space or line breaks at either end, whatever is written.
class Trimmed {
public:
    explicit Trimmed(const QString& wrappedValue = QString());

    const QString& wrappedValue() const { return m_value; }
    void setWrappedValue(const QString& value);
    Trimmed& operator=(const QString& value);

    // Changes the text in place; the result is normalised once the change returns.
    template <typename Change>
    void modify(Change&& change) {
        std::forward<Change>(change)(m_value);
        setWrappedValue(m_value);
    }

    bool operator==(const Trimmed& other) const = default;

private:
    QString m_value;
};

size_t qHash(const Trimmed& value, size_t seed = 0);
