#pragma once

#include <memory>

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace TestSupport {

// Points HOME and every XDG folder into a fresh temporary folder, so no test touches the real home.
class TemporaryHome {
public:
    TemporaryHome();
    ~TemporaryHome();

    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    QString path() const;
    QString home() const;
    QString configHome() const;
    QString dataHome() const;
    QString stateHome() const;
    QString cacheHome() const;
    QString runtimeDir() const;

private:
    QTemporaryDir m_root;
};

// The temporary home of the running test case (each test case gets its own).
TemporaryHome& currentHome();

// Installed by the test mains: gives each test case its own TemporaryHome.
class TemporaryHomeListener : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo& info) override;
    void OnTestEnd(const ::testing::TestInfo& info) override;
};

} // namespace TestSupport
