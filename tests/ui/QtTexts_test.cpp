// What the toolkit itself shows and tells: its own texts in Russian, and the
// desktop's failures to open something reported instead of passed over.
#include "support/TestSeams.h"
#include "ui/QtTranslations.h"
#include "ui/ReportingShell.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

namespace sonaris::test {
namespace {

TEST(QtTexts, StockButtonsAndTextFieldMenusAreRussian) {
    ASSERT_TRUE(LoadQtTranslations()) << "Qt's translations (qt6-translations-l10n) are not installed";
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Yes |
                             QDialogButtonBox::No);
    auto text = [&buttons](QDialogButtonBox::StandardButton b) {
        // Removing '&' drops the mnemonic marker, so only the visible text is compared.
        return buttons.button(b)->text().remove('&');
    };
    EXPECT_EQ(text(QDialogButtonBox::Cancel), "Отмена");
    EXPECT_EQ(text(QDialogButtonBox::Yes), "Да");
    EXPECT_EQ(text(QDialogButtonBox::No), "Нет");

    QLineEdit field;
    // The standard context menu is created for the caller to own. The unique_ptr deletes it when
    // the test ends.
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList items;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            items << a->text().remove('&').section('\t', 0, 0);
    EXPECT_TRUE(items.contains("Копировать")) << items.join(", ").toStdString();
    EXPECT_TRUE(items.contains("Вставить")) << items.join(", ").toStdString();
}

// A desktop with nothing to open anything with.
class TNoHandlers final : public TShell {
public:
    // Every handler reports failure, so each call through the reporting shell has to produce a
    // warning.
    bool OpenUrl(const QString&) override { return false; }
    bool OpenFile(const QString&) override { return false; }
    bool ShowInFolder(const QString&) override { return false; }
    bool StartProgram(const QString&, const QStringList&) override { return false; }
};

TEST(QtTexts, WhatTheDesktopCannotOpenIsToldAndReportedAsFailed) {
    ScriptedDialogs().Clear();
    // The reporting shell wraps the failing one and passes on its false result after showing a
    // dialog.
    const std::unique_ptr<TShell> shell = CreateReportingShell(std::make_unique<TNoHandlers>());
    EXPECT_FALSE(shell->OpenUrl("http://vk.com/mail.php?act=write&to=1"));
    EXPECT_FALSE(shell->OpenFile("/tmp/Help/index.html"));
    EXPECT_FALSE(shell->ShowInFolder("/tmp/Кино - Кукушка.mp3"));
    EXPECT_FALSE(shell->StartProgram("/opt/winamp/winamp.exe", {"/ADD"}));
    const auto& asked = ScriptedDialogs().Asked();
    // Four calls give four dialogs, one per call and in call order, which lets index i be matched
    // to named[i].
    ASSERT_EQ(asked.size(), 4u);
    const QStringList named = {"http://vk.com/mail.php?act=write&to=1", "/tmp/Help/index.html",
                               "/tmp/Кино - Кукушка.mp3", "/opt/winamp/winamp.exe"};
    for (size_t i = 0; i < asked.size(); ++i) {
        EXPECT_EQ(asked[i].Kind, "MessageBox");
        EXPECT_EQ(asked[i].Icon, TMsgIcon::Warning);
        EXPECT_TRUE(asked[i].Text.startsWith("Не удалось")) << asked[i].Text.toStdString();
        // Each message has to name the exact target that failed, whether that is a URL, a file
        // path or a program.
        EXPECT_TRUE(asked[i].Text.contains(named[qsizetype(i)])) << asked[i].Text.toStdString();
    }

    // What the desktop did open passes without a word.
    ScriptedDialogs().Clear();
    // The recording shell accepts OpenUrl, so a success is passed through and no dialog is
    // recorded.
    const std::unique_ptr<TShell> working = CreateReportingShell(std::make_unique<TRecordingShell>());
    EXPECT_TRUE(working->OpenUrl("http://vk.com/"));
    EXPECT_TRUE(ScriptedDialogs().Asked().empty());
}

} // namespace
} // namespace sonaris::test
