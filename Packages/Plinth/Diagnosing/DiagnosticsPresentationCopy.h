#pragma once

#include <functional>

#include <QString>

// The texts of the save panel and of the reminder alert that follow a shared diagnostics report.
struct DiagnosticsPresentationCopy {
    QString savePanelTitle;
    QString savePanelMessage;
    QString manualAttachmentAlertTitle;
    // Receives the saved report's file name (no folder).
    std::function<QString(const QString& fileName)> manualAttachmentAlertMessage;
    QString confirmationButtonTitle;
};
