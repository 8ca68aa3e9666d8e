// The bitrate window: items sorted as text, the preselection, the automatic
// choice box, the settings button, accept and cancel.
#include "UiTestEnv.h"

#include "core/Options.h"
#include "support/TestSeams.h"
#include "ui/WidgetDialogs.h"
#include "ui/bitrate/BitrateForm.h"
#include "ui/options/OptionsForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace sonaris::test {
namespace {

// The brace order fills caption, variants, the file index behind each variant and the preselected
// value; Number and Count keep their defaults.
TBitrateQuestion Choice(const QStringList& variants, const std::vector<int>& files, int preselected) {
    return {"Сплин - Моё сердце", variants, files, preselected};
}

// Each item is rendered as its text plus " #" and the file index stored as item data, e.g. "96
// [4:01] 2,76 мб #2", so one list compares both the order and the mapping.
QStringList Items(const QComboBox& box) {
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items << box.itemText(i) + " #" + QString::number(box.itemData(i).toInt());
    return items;
}

// Runs `inside` on the bitrate window once it is up modally.
void WhenModal(std::function<void(TFormBitrate&)> inside) {
    // A zero timer fires only after the caller has entered the modal loop, so by then the bitrate
    // window is the active modal widget.
    QTimer::singleShot(0, [inside] {
        auto* form = qobject_cast<TFormBitrate*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        inside(*form);
    });
}

using BitrateFormTest = TUiTest;

TEST_F(BitrateFormTest, ItemsAreSortedAsTextAndTheLargestFileIsPreselected) {
    // Sorting as text puts "128" before "320" before "96", and the item data still carries each
    // variant's file: 5, 0 and 2.
    TFormBitrate form(Choice({"320 [4:01] 9,2 мб", "96 [4:01] 2,76 мб", "128 [3:58] 3,64 мб"}, {0, 2, 5}, 0));
    EXPECT_EQ(form.windowTitle(), "Сплин - Моё сердце");
    EXPECT_EQ(form.Label1->text(), "Битрейт [время] размер:");
    EXPECT_EQ(form.CheckBox1->text(), "Выбирать автоматически");
    EXPECT_EQ(form.AdvGlowButton9->toolTip(), "Настройки битрейта");
    EXPECT_EQ(form.Button2->text(), "Принять");
    EXPECT_EQ(form.Button3->text(), "Отмена");
    EXPECT_TRUE(form.Button2->isDefault());
    EXPECT_EQ(Items(*form.ComboBox1),
              QStringList({"128 [3:58] 3,64 мб #5", "320 [4:01] 9,2 мб #0", "96 [4:01] 2,76 мб #2"}));
    EXPECT_EQ(form.SelectedFileIndex(), 0);
    EXPECT_TRUE(form.Button2->isEnabled());
}

TEST_F(BitrateFormTest, WithoutPreselectionAFileMustBePickedFirst) {
    TFormBitrate form(Choice({"320 [4:01] 9,2 мб", "192 [4:01] 5,52 мб"}, {1, 2}, -1));
    // With preselection -1 no item is current and Accept stays off. Picking sorted item 0, "192
    // …", yields file 2, because "192" sorts before "320".
    EXPECT_EQ(form.ComboBox1->currentIndex(), -1);
    EXPECT_EQ(form.SelectedFileIndex(), -1);
    EXPECT_FALSE(form.Button2->isEnabled());
    form.ComboBox1->setCurrentIndex(0);
    EXPECT_TRUE(form.Button2->isEnabled());
    EXPECT_EQ(form.SelectedFileIndex(), 2);
}

TEST_F(BitrateFormTest, NoProbedFileStillOffersTheFirstFile) {
    // With no variants the box still holds one empty-text item mapped to file 0.
    TFormBitrate form(Choice({}, {}, 0));
    EXPECT_EQ(Items(*form.ComboBox1), QStringList({" #0"}));
    EXPECT_EQ(form.SelectedFileIndex(), 0);
}

TEST_F(BitrateFormTest, AutomaticChoiceBoxIsStoredAtOnce) {
    AppOptions().AutoBitrate = true;
    TFormBitrate form(Choice({"320 [4:01] 9,2 мб"}, {0}, 0));
    // The box starts unchecked even though AutoBitrate was set to true, and each click writes the
    // option straight away.
    EXPECT_FALSE(form.CheckBox1->isChecked()) << "unchecked whatever the setting";
    form.show();
    QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
    EXPECT_TRUE(AppOptions().AutoBitrate);
    QTest::mouseClick(form.CheckBox1, Qt::LeftButton);
    EXPECT_FALSE(AppOptions().AutoBitrate);
}

TEST_F(BitrateFormTest, SettingsButtonOpensTheBitratePageAndReappliesTheSettings) {
    int page = -1;
    int followUps = 0;
    // ScriptedDialogs answers the options window's modal call by recording the requested Page and
    // returning mrOk.
    ScriptedDialogs().AnswerModal([&](QVariantMap& data) {
        page = data.value("Page").toInt();
        return int(mrOk);
    });
    // The follow-up must run exactly once. It is cleared right after the click because the lambda
    // captures this test's locals.
    SetOptionsFollowUp([&] { ++followUps; });
    TFormBitrate form(Choice({"320 [4:01] 9,2 мб"}, {0}, 0));
    form.show();
    QTest::mouseClick(form.AdvGlowButton9, Qt::LeftButton);
    SetOptionsFollowUp(nullptr);
    ASSERT_EQ(ScriptedDialogs().Asked().size(), 1u);
    EXPECT_EQ(ScriptedDialogs().Asked()[0].Text, "OptionsFrm");
    EXPECT_EQ(page, 1);
    EXPECT_EQ(followUps, 1);
}

TEST_F(BitrateFormTest, AcceptAnswersTheChosenFileAndCancelAnswersNothing) {
    const std::unique_ptr<TDialogs> dialogs = CreateWidgetDialogs();
    const TBitrateQuestion question = Choice({"320 [4:01] 9,2 мб", "192 [4:01] 5,52 мб"}, {0, 3}, 0);
    WhenModal([](TFormBitrate& form) {
        // findData(3) picks the item whose data is file 3, whatever its sorted position.
        form.ComboBox1->setCurrentIndex(form.ComboBox1->findData(3));
        QTest::mouseClick(form.Button2, Qt::LeftButton);
    });
    // Accept answers the chosen file index, and Cancel below answers nullopt.
    EXPECT_EQ(dialogs->ChooseFile(question), std::optional<int>(3));

    WhenModal([](TFormBitrate& form) { QTest::mouseClick(form.Button3, Qt::LeftButton); });
    EXPECT_EQ(dialogs->ChooseFile(question), std::nullopt);
}

} // namespace
} // namespace sonaris::test
