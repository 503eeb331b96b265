#pragma once

#include <optional>

#include <QHash>
#include <QLocale>
#include <QString>
#include <QStringList>

// The views module's string tables: the folder "Vantry_VantryUI.bundle", one "<language>.json" object of
// key to translation per language. Each text has its English default beside its key at the call site;
// the translation is looked up in the locale of the view that shows it, never the process's. Main thread.
class VantryUIStrings {
public:
    static constexpr auto bundleName = "Vantry_VantryUI.bundle";

    // Without a bundle every text is its default.
    explicit VantryUIStrings(std::optional<QString> bundlePath);

    // The application's tables, found once: in the bundle's resources folder, then beside the executable.
    // A missing bundle is logged and leaves the defaults.
    static const VantryUIStrings& module();
    static std::optional<QString> findBundle(const QStringList& candidateFolders);
    // The same, logging a missing bundle: the texts then fall back to their defaults.
    static std::optional<QString> locateBundle(const QStringList& candidateFolders);
    // Tables of the test's choosing in place of the application's, until reset.
    static void setModuleForTesting(std::optional<QString> bundlePath);
    static void resetModuleForTesting();

    // The default or the translation (the comment is for translators), with "%1" replaced by the argument
    // when there is one.
    QString text(const QString& key, const QString& defaultText, const char* translatorComment,
                 const QLocale& locale, const std::optional<QString>& argument = std::nullopt) const;

    const std::optional<QString>& bundlePath() const { return m_bundlePath; }

private:
    const QHash<QString, QString>& table(const QString& language) const;

    std::optional<QString> m_bundlePath;
    mutable QHash<QString, QHash<QString, QString>> m_tables;
};
