/*
 * GUI test entry point: the offscreen platform is chosen unless QT_QPA_PLATFORM is set, so widgets
 * run without a display.
 */
#include "support/InstallSeams.h"

#include <QApplication>
#include <gmock/gmock.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    sonaris::test::InstallTestSeams();
    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    sonaris::test::FinishPendingWork();
    return result;
}
