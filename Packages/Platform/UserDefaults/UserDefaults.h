#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QByteArray>
#include <QDateTime>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace Platform {

class UserDefaultsFile;

// The application's settings store: values of the property-list types (Boolean, integer, real, text, date,
// data, array, dictionary) under text keys, kept in a property list (XML, or binary when a value loaded
// from the file has characters XML cannot hold) that is rewritten atomically on every change, or in memory
// only (test suites). Typed reads follow the platform's conversion rules (UserDefaultsReading.h); a key
// without a stored value falls back to the registered defaults. Values are stored in their property-list
// form, so a suite reads back exactly what a later process reads from the file: integers as qint64, dates in
// UTC to the second, string lists as lists. Every member is safe to call from any thread.
class UserDefaults : public QObject {
    Q_OBJECT

public:
    // A suite kept in the property-list file at filePath, read now.
    explicit UserDefaults(const QString& filePath);
    ~UserDefaults() override;

    // A suite that lives in memory only.
    static std::shared_ptr<UserDefaults> inMemory();

    // The application's suite, $XDG_CONFIG_HOME/co.ferrowin.Quillet.plist, created on first request.
    static std::shared_ptr<UserDefaults> standard();
    static QString standardFilePath();
    // Tests put their own suite in its place, or drop it so the next request creates a fresh one.
    static void setStandardForTesting(std::shared_ptr<UserDefaults> defaults);
    static void resetStandardForTesting();

    // The stored value, else the registered one, else none.
    std::optional<QVariant> objectForKey(const QString& key) const;
    bool boolForKey(const QString& key) const;
    // A setting with its own default: defaultValue when the key holds nothing, stored or registered.
    bool boolForKey(const QString& key, bool defaultValue) const;
    qint64 integerForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    std::optional<QString> stringForKey(const QString& key) const;
    // The value when it has the type asked for, else none.
    std::optional<QDateTime> dateForKey(const QString& key) const;
    std::optional<QByteArray> dataForKey(const QString& key) const;
    std::optional<QVariantList> arrayForKey(const QString& key) const;
    std::optional<QVariantMap> dictionaryForKey(const QString& key) const;

    // Stores the value (a null QVariant removes the key) and emits valueChanged. A value without a
    // property-list form is refused and changes nothing. When writing the file fails, the change is logged,
    // stays in effect in this process and is written with the next change. Returns false in both cases.
    bool set(const QVariant& value, const QString& key);
    // Removes the stored value (a registered default shows again) and emits valueChanged.
    // Returns false when the file could not be written.
    bool removeObjectForKey(const QString& key);

    // Values used for keys that hold nothing; never written to the file. Later registrations win.
    void registerDefaults(const QVariantMap& defaults);

    // The file behind the suite; empty for a suite in memory.
    QString filePath() const;
    // Rereads the file after another program changed it and emits valueChanged for each key whose stored
    // value is no longer the same. Our own writes read back unchanged, so they notify nothing. A file that
    // cannot be read changes nothing (logged; it is kept aside at the next write).
    void reloadFile();

    // Calls handler, in context's thread, after each change of the key.
    QMetaObject::Connection observe(const QString& key, const QObject* context,
                                    std::function<void()> handler);

signals:
    // Emitted after every set and removal, on the thread that made it, and for each key another program
    // changed, on the thread that reloaded the file.
    void valueChanged(const QString& key);

private:
    explicit UserDefaults(std::unique_ptr<UserDefaultsFile> file);
    bool store(const QString& key, const std::optional<QVariant>& value);

    mutable QMutex m_mutex;
    std::unique_ptr<UserDefaultsFile> m_file;
    QVariantMap m_values;
    QVariantMap m_registered;
};

} // namespace Platform
