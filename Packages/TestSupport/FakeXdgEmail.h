#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QTemporaryDir>

namespace TestSupport {

// A fake xdg-email placed first on PATH for its lifetime: each run records its arguments.
class FakeXdgEmail {
public:
    FakeXdgEmail();
    ~FakeXdgEmail();

    FakeXdgEmail(const FakeXdgEmail&) = delete;
    FakeXdgEmail& operator=(const FakeXdgEmail&) = delete;

    // The argument lists of the runs so far, oldest first.
    QList<QStringList> calls() const;
    // Runs the event loop until that many runs have been recorded; false when they did not come.
    bool waitForCalls(int count) const;

private:
    QTemporaryDir m_folder;
    QByteArray m_previousPath;
};

} // namespace TestSupport
