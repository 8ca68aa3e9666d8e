/*
 * Console test entry point: seams are installed once the QCoreApplication exists, and pending work
 * finishes after all tests.
 */
#include "support/InstallSeams.h"

#include <QCoreApplication>
#include <gmock/gmock.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    sonaris::test::InstallTestSeams();
    ::testing::InitGoogleMock(&argc, argv);
    const int result = RUN_ALL_TESTS();
    sonaris::test::FinishPendingWork();
    return result;
}
