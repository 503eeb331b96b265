#pragma once

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "UI/MainWindow/ApplicationCommands.h"
#include "UI/MainWindow/HomeTab/SetupModel.h"
#include "UI/MainWindow/HomeTab/TaggerActionRemovalModel.h"

// What the root view binds to: the tabs and which one is selected (kept in the shared application state,
// written only when it changes), the pages made so far, and the models of the Home page. Main thread.
class RootViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the main window")
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(QStringList tabLabels READ tabLabels NOTIFY tabLabelsChanged)
    Q_PROPERTY(QStringList tabSymbols READ tabSymbols CONSTANT)
    Q_PROPERTY(SetupModel* setup READ setup CONSTANT)
    Q_PROPERTY(TaggerActionRemovalModel* cleanup READ cleanup CONSTANT)
    Q_PROPERTY(ApplicationCommands* commands READ commands CONSTANT)
    Q_PROPERTY(bool trayHostMissing READ trayHostMissing NOTIFY trayHostMissingChanged)
    Q_PROPERTY(QList<bool> madePages READ madePages NOTIFY madePagesChanged)

public:
    RootViewModel(SetupModel* setup, TaggerActionRemovalModel* cleanup, ApplicationCommands* commands,
                  QObject* parent = nullptr);

    int selectedIndex() const;
    void setSelectedIndex(int index);
    QStringList tabLabels() const;
    QStringList tabSymbols() const;
    SetupModel* setup() const { return m_setup; }
    TaggerActionRemovalModel* cleanup() const { return m_cleanup; }
    ApplicationCommands* commands() const { return m_commands; }
    bool trayHostMissing() const { return m_trayHostMissing; }
    void setTrayHostMissing(bool missing);
    // For each tab, whether its page is made: the selected tab's, and each one selected since, which is
    // kept. A window's first open makes only the page it shows.
    QList<bool> madePages() const { return m_madePages; }

signals:
    void selectedIndexChanged();
    void tabLabelsChanged();
    void trayHostMissingChanged();
    void madePagesChanged();

private:
    void makeSelectedPage();

    SetupModel* m_setup;
    TaggerActionRemovalModel* m_cleanup;
    ApplicationCommands* m_commands;
    bool m_trayHostMissing = false;
    QList<bool> m_madePages;
};
