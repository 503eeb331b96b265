/*
 * Keeps settings in two maps, stored and registered, and answers reads from the first, then the
 * second. Incoming values are first turned into the form a property list gives back, so memory and
 * file agree on types. Both kinds of change, set and removal, end in one routine that updates the
 * map and saves the whole of it under the mutex, then signals with the mutex released. A suite
 * without a file object takes the same path and skips the saving.
 */
#include "UserDefaults.h"

#include "Platform/Files/XdgFolders.h"
#include "Platform/PropertyList/PropertyList.h"
#include "Platform/UnifiedLog/UnifiedLog.h"
#include "Platform/UserDefaults/UserDefaultsFile.h"
#include "Platform/UserDefaults/UserDefaultsReading.h"
#include "Plinth/CustomProtocols/SharedInstance.h"

namespace Platform {

namespace {

constexpr const char* component = "UserDefaults";

// The value as it reads back from the file, or none when it has no property-list form.
std::optional<QVariant> propertyListForm(const QVariant& value) {
    // Writing and parsing again normalises the types, for example int to qint64. Text that XML
    // cannot carry may be written but fail to parse, and then the result is none as well.
    const auto bytes = PropertyList::serialize(value, PropertyList::Format::Xml);
    if (!bytes) {
        return std::nullopt;
    }
    return PropertyList::parse(*bytes).value;
}

// Both arguments are filled in by one call, so a key that itself contains "%1" is not substituted
// again. An invalid QVariant has no type name, hence the fallback.
void logRefused(const QVariant& value, const QString& key) {
    UnifiedLog::write(
        component, UnifiedLog::Level::Error,
        QStringLiteral("Refused to store a value of type %1 under \"%2\": it has no property-list form")
            .arg(QString::fromLatin1(value.typeName() ? value.typeName() : "invalid"), key));
}

LockedSharedInstance<UserDefaults>& standardSlot() {
    static LockedSharedInstance<UserDefaults> slot;
    return slot;
}

template <typename T>
std::optional<T> ofType(const std::optional<QVariant>& value, QMetaType::Type type) {
    // The type is compared first because QVariant::value would otherwise convert, for example text
    // to a date.
    if (!value || value->typeId() != type) {
        return std::nullopt;
    }
    return value->value<T>();
}

} // namespace

UserDefaults::UserDefaults(const QString& filePath)
    : m_file(std::make_unique<UserDefaultsFile>(filePath)) {
    // Loading has to precede any save: a save writes the whole map, so starting from an empty one
    // would drop the settings already in the file.
    m_values = m_file->load();
}

UserDefaults::UserDefaults(std::unique_ptr<UserDefaultsFile> file)
    : m_file(std::move(file)) {}

UserDefaults::~UserDefaults() = default;

std::shared_ptr<UserDefaults> UserDefaults::inMemory() {
    // The constructor is private, which rules out make_shared. The typed null pointer selects it
    // over the one taking a path.
    return std::shared_ptr<UserDefaults>(new UserDefaults(std::unique_ptr<UserDefaultsFile>()));
}

std::shared_ptr<UserDefaults> UserDefaults::standard() {
    return standardSlot().get([] { return std::make_shared<UserDefaults>(standardFilePath()); });
}

QString UserDefaults::standardFilePath() {
    return Files::configHome() + QStringLiteral("/co.ferrowin.Quillet.plist");
}

void UserDefaults::setStandardForTesting(std::shared_ptr<UserDefaults> defaults) {
    standardSlot().set(std::move(defaults));
}

void UserDefaults::resetStandardForTesting() {
    setStandardForTesting(nullptr);
}

std::optional<QVariant> UserDefaults::objectForKey(const QString& key) const {
    // The value is returned as a copy, so the caller can use it after the lock is gone.
    QMutexLocker lock(&m_mutex);
    auto found = m_values.constFind(key);
    if (found != m_values.cend()) {
        return *found;
    }
    found = m_registered.constFind(key);
    if (found != m_registered.cend()) {
        return *found;
    }
    return std::nullopt;
}

bool UserDefaults::boolForKey(const QString& key) const {
    return UserDefaultsReading::toBool(objectForKey(key));
}

bool UserDefaults::boolForKey(const QString& key, bool defaultValue) const {
    // One lookup serves both the test and the conversion, so a removal on another thread cannot
    // fall between them.
    const auto value = objectForKey(key);
    return value ? UserDefaultsReading::toBool(value) : defaultValue;
}

qint64 UserDefaults::integerForKey(const QString& key) const {
    return UserDefaultsReading::toInteger(objectForKey(key));
}

double UserDefaults::doubleForKey(const QString& key) const {
    return UserDefaultsReading::toDouble(objectForKey(key));
}

std::optional<QString> UserDefaults::stringForKey(const QString& key) const {
    return UserDefaultsReading::toText(objectForKey(key));
}

std::optional<QDateTime> UserDefaults::dateForKey(const QString& key) const {
    return ofType<QDateTime>(objectForKey(key), QMetaType::QDateTime);
}

std::optional<QByteArray> UserDefaults::dataForKey(const QString& key) const {
    return ofType<QByteArray>(objectForKey(key), QMetaType::QByteArray);
}

std::optional<QVariantList> UserDefaults::arrayForKey(const QString& key) const {
    return ofType<QVariantList>(objectForKey(key), QMetaType::QVariantList);
}

std::optional<QVariantMap> UserDefaults::dictionaryForKey(const QString& key) const {
    return ofType<QVariantMap>(objectForKey(key), QMetaType::QVariantMap);
}

bool UserDefaults::set(const QVariant& value, const QString& key) {
    // Must come before the conversion, which would treat a null value as one to refuse instead of
    // a request to remove.
    if (!value.isValid()) {
        return removeObjectForKey(key);
    }
    const auto stored = propertyListForm(value);
    if (!stored) {
        logRefused(value, key);
        return false;
    }
    return store(key, stored);
}

bool UserDefaults::removeObjectForKey(const QString& key) {
    return store(key, std::nullopt);
}

bool UserDefaults::store(const QString& key, const std::optional<QVariant>& value) {
    bool written = true;
    {
        QMutexLocker lock(&m_mutex);
        // Decided before the map changes, since a removed key would no longer be found. Removing
        // an absent key therefore writes nothing and returns true.
        const bool changesFile = value || m_values.contains(key);
        if (value) {
            m_values.insert(key, *value);
        } else {
            m_values.remove(key);
        }
        if (m_file && changesFile) {
            // Saving inside the lock makes the files land in the order of the map changes.
            if (auto error = m_file->save(m_values)) {
                written = false;
                UnifiedLog::write(component, UnifiedLog::Level::Error,
                                  QStringLiteral("Unable to write the user defaults to %1: %2")
                                      .arg(m_file->path(), *error));
            }
        }
    }
    // Emitted after unlocking because the mutex is not recursive: a directly connected handler
    // that reads the suite would deadlock. It is also emitted when the write failed, as the value
    // in memory has changed.
    emit valueChanged(key);
    return written;
}

// Conversion runs before the lock is taken. A refused entry is logged and skipped while the others
// still register, and no valueChanged is emitted.
void UserDefaults::registerDefaults(const QVariantMap& defaults) {
    QVariantMap accepted;
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        if (auto value = propertyListForm(it.value())) {
            accepted.insert(it.key(), *value);
        } else {
            logRefused(it.value(), it.key());
        }
    }
    QMutexLocker lock(&m_mutex);
    m_registered.insert(accepted);
}

QString UserDefaults::filePath() const {
    // Needs no lock, because the file object and its path are fixed at construction.
    return m_file ? m_file->path() : QString();
}

void UserDefaults::reloadFile() {
    QStringList changed;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_file) {
            return;
        }
        const auto values = m_file->reload();
        if (!values) {
            return;
        }
        // The first pass finds keys that vanished or differ, the second those that are new. With
        // a=1, b=2 in memory and a=1, b=3, c=4 in the file, changed becomes b, c, with no key
        // listed twice.
        for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
            const auto found = values->constFind(it.key());
            if (found == values->cend() || *found != it.value()) {
                changed.append(it.key());
            }
        }
        for (auto it = values->cbegin(); it != values->cend(); ++it) {
            if (!m_values.contains(it.key())) {
                changed.append(it.key());
            }
        }
        m_values = *values;
    }
    // The list is local and the lock released, so handlers may read or change the suite while it
    // is walked.
    for (const QString& key : std::as_const(changed)) {
        emit valueChanged(key);
    }
}

QMetaObject::Connection UserDefaults::observe(const QString& key, const QObject* context,
                                              std::function<void()> handler) {
    // The connection ends when context or the suite is destroyed. The handler receives no value
    // and has to read it; if the call was queued, it sees the value current by then.
    return connect(this, &UserDefaults::valueChanged, context,
                   [key, handler = std::move(handler)](const QString& changed) {
                       if (changed == key) {
                           handler();
                       }
                   });
}

} // namespace Platform
