#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "Plinth/Diagnosing/DiagnosticsLog.h"
#include "TestSupport/TemporaryHome.h"

TEST(DiagnosticsLog, LivesInTheStateFolderAndIsPrivate) {
    DiagnosticsLog log;
    EXPECT_EQ(log.filePath(), TestSupport::currentHome().stateHome() +
                                  QStringLiteral("/co.ferrowin.Quillet/diagnostics.log"));
    ASSERT_FALSE(log.setUp().has_value());
    log.record(QStringLiteral("hello"), "/src/Some File.cpp", "run", 42);
    EXPECT_TRUE(log.contents().contains(QStringLiteral("[Some File.cpp:42 run] hello")));
    EXPECT_EQ(QFileInfo(log.filePath()).permissions() & (QFile::ReadGroup | QFile::ReadOther),
              QFile::Permissions());
}

TEST(DiagnosticsLog, KeepsRecentHistoryWhenTheFileGrowsTooLarge) {
    const QString path = TestSupport::currentHome().path() + QStringLiteral("/big.log");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QByteArray line(99, 'x');
        for (int index = 0; index < 20000; ++index) {
            file.write(line + '\n');
        }
        file.write("newest line\n");
    }
    DiagnosticsLog log(path);
    ASSERT_FALSE(log.setUp().has_value());
    EXPECT_LE(QFileInfo(path).size(), 1024 * 1024);
    EXPECT_TRUE(log.contents().endsWith(QStringLiteral("newest line\n")));
    EXPECT_TRUE(log.contents().startsWith(QStringLiteral("xxx")));
}
