// The settings file, XML or binary, as UserDefaults reads it at start-up: the user's file, possibly
// damaged or planted by another program.

#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QDir>
#include <QFile>

#include "Platform/PropertyList/PropertyList.h"
#include "Platform/UserDefaults/UserDefaultsFile.h"
#include "fuzz/FuzzCheck.h"
#include "fuzz/FuzzEnvironment.h"

namespace {

QString settingsPath() {
    static const QString path =
        QDir(Fuzz::privateFolder()).filePath(QStringLiteral("co.ferrowin.Quillet.plist"));
    return path;
}

std::optional<QByteArray> contents(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    Fuzz::check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
                "the fuzz input can be written as a settings file");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::setUpEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString path = settingsPath();
    const QString setAside = path + QStringLiteral(".corrupt");
    QFile::remove(setAside);
    write(path, bytes);

    Platform::UserDefaultsFile file(path);
    const QVariantMap values = file.load();
    const auto saveError = file.save(values);

    // Reading and saving back never loses the user's file: a file that was not read whole as a dictionary
    // is kept as it was, beside the new one or in place when the save failed.
    const auto kept = contents(setAside);
    if (kept) {
        Fuzz::check(*kept == bytes, "the file set aside holds the unreadable settings unchanged");
    } else if (saveError) {
        Fuzz::check(contents(path) == bytes, "a failed save leaves the settings file unchanged");
    } else {
        const auto parsed = Platform::PropertyList::parse(bytes);
        Fuzz::check(parsed.value && parsed.value->typeId() == QMetaType::QVariantMap,
                    "only a file read as a dictionary is replaced without being set aside");
    }
    return 0;
}
