// Needs a GUI application: the clipboard exists only there.
#include "core/Printers.h"
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace sonaris;

TEST(CopyTextToClipboard, PutsTextAndIgnoresEmpty) {
    CopyTextToClipboard("Кино — Звезда 周");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Кино — Звезда 周");
    CopyTextToClipboard("");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Кино — Звезда 周");
}
