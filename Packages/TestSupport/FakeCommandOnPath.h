#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

namespace TestSupport {

// A fake desktop command (xdg-email, xdg-open…) placed first on PATH for its lifetime, so this process
// and the processes it starts find it: each run records its arguments.
class FakeCommandOnPath {
public:
    explicit FakeCommandOnPath(const QString& name);
    ~FakeCommandOnPath();
    FakeCommandOnPath(const FakeCommandOnPath&) = delete;
    FakeCommandOnPath& operator=(const FakeCommandOnPath&) = delete;

    // The argument lists of the runs so far, oldest first.
    QList<QStringList> calls() const;
    // Runs the event loop until that many runs have been recorded; false when they did not come.
    bool waitForCalls(int count) const;

private:
    QTemporaryDir m_folder;
    QByteArray m_previousPath;
};

// The mail composer the diagnostics report is shared through.
class FakeXdgEmail : public FakeCommandOnPath {
public:
    FakeXdgEmail()
        : FakeCommandOnPath(QStringLiteral("xdg-email")) {}
};

} // namespace TestSupport
