#pragma once

#include <functional>
#include <memory>

#include <QDateTime>
#include <QLocale>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "Reducer/PersistedSetting.h"
#include "UI/MainWindow/SettingsTab/MigrationStatusSnapshot.h"

class MigrationStatusSource;
namespace Platform {
class UserDefaults;
}

// The migration card of the settings page: the legacy-Tagger migration's status, its progress while it
// runs, the counters of the last run and when it was last attempted, the re-run after a confirmation and
// the clearing of a stored error. It computes nothing about the migration itself. Main thread.
class MigrationStatusModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the settings page")
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY changed)
    Q_PROPERTY(QString statusSymbol READ statusSymbol NOTIFY changed)
    // "secondary", "blue", "green" or "red".
    Q_PROPERTY(QString statusTint READ statusTint NOTIFY changed)
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
    Q_PROPERTY(bool showsStatistics READ showsStatistics NOTIFY changed)
    // One {title, value} per counter of at least 1, in the card's order.
    Q_PROPERTY(QVariantList statistics READ statistics NOTIFY changed)
    Q_PROPERTY(bool canRerun READ canRerun NOTIFY changed)
    Q_PROPERTY(bool showsClearError READ showsClearError NOTIFY changed)
    // "Last attempt: yesterday"; empty while no attempt is stored.
    Q_PROPERTY(QString lastAttemptText READ lastAttemptText NOTIFY changed)
    Q_PROPERTY(bool confirmationShown READ isConfirmationShown NOTIFY confirmationShownChanged)

public:
    MigrationStatusModel(std::shared_ptr<MigrationStatusSource> source,
                         std::shared_ptr<Platform::UserDefaults> defaults, QLocale locale,
                         std::function<QDateTime()> now, QObject* parent = nullptr);
    ~MigrationStatusModel() override;

    QString statusLabel() const;
    QString statusSymbol() const;
    QString statusTint() const;
    bool showsProgress() const;
    double progress() const { return m_snapshot.progress; }
    QString progressText() const;
    bool showsStatistics() const;
    QVariantList statistics() const;
    bool canRerun() const;
    bool showsClearError() const;
    QString lastAttemptText() const;
    bool isConfirmationShown() const { return m_confirmationShown; }

    // "Re-run Migration": asks for confirmation first.
    Q_INVOKABLE void requestRerun();
    // The confirmation's destructive button: starts a forced run.
    Q_INVOKABLE void confirmRerun();
    // The confirmation's Cancel: leaves the migration alone.
    Q_INVOKABLE void cancelRerun();
    // Removes the stored error text.
    Q_INVOKABLE void clearError();

    // The counter as the locale writes whole numbers, with its digit grouping.
    static QString formattedCount(qint64 count, const QLocale& locale);

signals:
    void changed();
    void confirmationShownChanged();

private:
    void reload();
    void setConfirmationShown(bool shown);

    std::shared_ptr<MigrationStatusSource> m_source;
    std::shared_ptr<Platform::UserDefaults> m_defaults;
    QLocale m_locale;
    std::function<QDateTime()> m_now;
    // "lastMigrationError" and "lastMigrationAttempt", which the migration writes, observed.
    Reducer::PersistedSetting m_lastMigrationError;
    Reducer::PersistedSetting m_lastMigrationAttempt;
    MigrationStatusSnapshot m_snapshot;
    bool m_confirmationShown = false;
};
