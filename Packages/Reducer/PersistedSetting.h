#pragma once

#include <memory>

#include <QObject>
#include <QString>
#include <QVariant>

namespace Platform {
class UserDefaults;
}

namespace Reducer {

// One setting kept in user defaults, shared by everyone who reads the same key: `value` is the stored
// value, else the default, and changes at once when anyone in the process writes the key.
class PersistedSetting : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)

public:
    PersistedSetting(QString key, QVariant defaultValue, std::shared_ptr<Platform::UserDefaults> defaults,
                     QObject* parent = nullptr);
    ~PersistedSetting() override;

    const QString& key() const { return m_key; }
    QVariant value() const { return m_value; }
    // Writes the value; a value user defaults refuse changes nothing.
    void setValue(const QVariant& value);
    // The store the setting lives in, for typed readings.
    Platform::UserDefaults& defaults() const { return *m_defaults; }

signals:
    // Only when the value actually changed.
    void valueChanged();

private:
    QVariant read() const;
    void reload();

    QString m_key;
    QVariant m_default;
    std::shared_ptr<Platform::UserDefaults> m_defaults;
    QVariant m_value;
};

} // namespace Reducer
