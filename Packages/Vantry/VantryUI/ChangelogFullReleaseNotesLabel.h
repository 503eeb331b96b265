#pragma once

#include <optional>

#include <QLocale>
#include <QString>

// The label of the button that opens the full release notes: a text of the host application's own
// tables, or the module's default label.
class ChangelogFullReleaseNotesLabel {
public:
    static ChangelogFullReleaseNotesLabel consumer(QString key);
    static ChangelogFullReleaseNotesLabel vantryDefault();

    // The host's text for its key (the key itself while no table has it), or the module's label in the
    // view's locale.
    QString text(const QLocale& locale) const;

    const std::optional<QString>& consumerKey() const { return m_consumerKey; }

private:
    explicit ChangelogFullReleaseNotesLabel(std::optional<QString> consumerKey);

    std::optional<QString> m_consumerKey;
};
