#pragma once

#include <QObject>
#include <QString>

// The application in front: its bundle identifier lower-cased and its localized name as the system
// gives it. A plain value without equality: every assignment counts.
struct ActiveApp {
    Q_GADGET
    Q_PROPERTY(QString bundleID MEMBER bundleID)
    Q_PROPERTY(QString name MEMBER name)

public:
    QString bundleID;
    QString name;
};
