#include "TestSupport/TemporaryHome.h"

#ifdef QUILLET_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The application object is created inside a temporary home so that nothing it caches
    // (standard paths, settings) points at the real one.
    TestSupport::TemporaryHome processHome;
    TestApplication app(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TestSupport::TemporaryHomeListener);
    return RUN_ALL_TESTS();
}
