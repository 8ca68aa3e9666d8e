// The options window: filling and applying, the template words and preview,
// refused numbers, the portable switch, browse buttons and the volume test.
#include "UiTestEnv.h"

#include "core/Options.h"
#include "support/TestSeams.h"
#include "ui/WidgetDialogs.h"
#include "ui/options/OptionsForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace sonaris::test {
namespace {

// Every setting the window can touch, as text, to compare before and after.
QStringList Snapshot() {
    // Takes each stored field as name=text in the order StoredFieldNames gives. Two snapshots then
    // compare field by field, so any change made by the window shows up.
    QStringList all;
    for (const QString& name : TOptions::StoredFieldNames())
        all << name + "=" + AppOptions().FieldText(name);
    return all;
}

class OptionsFormTest : public TUiTest {
protected:
    void SetUp() override {
        TUiTest::SetUp();
        TOptions& o = AppOptions();
        // Placeholder %1:s is shown in the box as the word "название", and %0:s as "автор". The
        // literal "[битрейт]" is kept as typed.
        o.AudioFormat = "%1:s (%0:s) [битрейт].mp3";
        o.LimitThreads = 4;
        o.NeedBitrate = 192;
        o.BitrateFileCount = 20;
        o.SoundVolume = 6;
        o.UseProxy = true;
        o.ProxyHost = "proxy.local";
        o.ProxyPort = "3128";
        o.MinToTray = false;
        o.UsePopupSignal = false;
    }
};

TEST_F(OptionsFormTest, OkWithoutChangesKeepsEverySetting) {
    const QStringList before = Snapshot();
    TOptionsFrm form;
    EXPECT_EQ(form.windowTitle(), "Настройки Sonaris");
    EXPECT_EQ(form.VirtualButtonTree2->count(), 4);
    EXPECT_EQ(form.VirtualButtonTree2->item(1)->text(), "Музыка ВКонтакте");
    EXPECT_EQ(form.edtAudioFormat->text(), "название (автор) [битрейт].mp3");
    EXPECT_EQ(form.cbbLimitThreads->currentText(), "4");
    EXPECT_EQ(form.cbbNeedBitrate->currentText(), "192");
    EXPECT_EQ(form.lblSoundVolume->text(), "Громкость: 6");
    form.show();
    // Button3 is OK. It must accept the window and leave every field as it was.
    QTest::mouseClick(form.Button3, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(FSignals->Played.empty()) << "filling the window plays nothing";

    // A template holding one of the words literally survives too.
    AppOptions().AudioFormat = "%0:s\\%1:s (авторская запись).mp3";
    TOptionsFrm literal;
    EXPECT_EQ(literal.lblAudioFormat->text(), "Папка аудио\\Сплин\\Моё сердце (авторская запись).mp3");
    literal.Button3Click();
    EXPECT_EQ(AppOptions().AudioFormat, "%0:s\\%1:s (авторская запись).mp3");
}

TEST_F(OptionsFormTest, ApplyCopiesTheControlsAndCancelDoesNot) {
    const QStringList before = Snapshot();
    {
        TOptionsFrm form;
        form.chkMinToTray->setChecked(true);
        form.cbbLimitThreads->setCurrentIndex(9);
        form.edtProxyPort->setText("8080");
        form.show();
        QTest::mouseClick(form.Button2, Qt::LeftButton);
        EXPECT_EQ(form.result(), QDialog::Rejected);
        EXPECT_EQ(Snapshot(), before);
    }
    TOptionsFrm form;
    form.chkMinToTray->setChecked(true);
    form.chkUsePopupSignal->setChecked(true);
    form.cbbLimitThreads->setCurrentIndex(9);
    form.cbbBitrateFileCount->setEditText("50");
    form.cbbNeedBitrate->setEditText("320");
    form.edtDefaultPath->setText("/media/video");
    form.edtProxyPort->setText("8080");
    form.advSoundVolume->setValue(2);
    form.show();
    QTest::mouseClick(form.Button1, Qt::LeftButton); // "Применить" applies and closes
    EXPECT_EQ(form.result(), QDialog::Accepted);
    const TOptions& o = AppOptions();
    EXPECT_TRUE(o.MinToTray);
    EXPECT_TRUE(o.UsePopupSignal);
    EXPECT_EQ(o.LimitThreads, 10);
    EXPECT_EQ(o.BitrateFileCount, 50);
    EXPECT_EQ(o.NeedBitrate, 320);
    EXPECT_EQ(o.DefaultPath, "/media/video/") << "a folder always ends with its separator";
    EXPECT_EQ(o.ProxyPort, "8080");
    EXPECT_EQ(o.SoundVolume, 2);
}

TEST_F(OptionsFormTest, TemplateWordsInAnyCaseAndThePreviewFollowsEveryKeystroke) {
    // An empty template makes the window fill in its default, "автор\\автор - название
    // [битрейт].mp3".
    AppOptions().AudioFormat.clear();
    TOptionsFrm form;
    form.show();
    EXPECT_EQ(form.edtAudioFormat->text(), "автор\\автор - название [битрейт].mp3");
    EXPECT_EQ(form.lblAudioFormat->text(), "Папка аудио\\Сплин\\Сплин - Моё сердце [битрейт].mp3");

    form.edtAudioFormat->clear();
    form.edtAudioFormat->setFocus();
    const QString typed = "Автор - НАЗВАНИЕ";
    // A word is replaced in the preview only once it is complete, whatever its case. "Авто" stays
    // as typed, "Автор" becomes "Сплин", and "НАЗВАНИЕ" becomes "Моё сердце" on its last letter.
    const QStringList expected = {"А",
                                  "Ав",
                                  "Авт",
                                  "Авто",
                                  "Сплин",
                                  "Сплин ",
                                  "Сплин -",
                                  "Сплин - ",
                                  "Сплин - Н",
                                  "Сплин - НА",
                                  "Сплин - НАЗ",
                                  "Сплин - НАЗВ",
                                  "Сплин - НАЗВА",
                                  "Сплин - НАЗВАН",
                                  "Сплин - НАЗВАНИ",
                                  "Сплин - Моё сердце"};
    for (int i = 0; i < typed.size(); ++i) {
        QTest::sendKeyEvent(QTest::Click, form.edtAudioFormat, Qt::Key_unknown, typed.mid(i, 1),
                            Qt::NoModifier);
        EXPECT_EQ(form.lblAudioFormat->text(), "Папка аудио\\" + expected[i]) << i;
    }
    QTest::mouseClick(form.Button3, Qt::LeftButton);
    // The saved template keeps exactly what was typed, turned back into placeholders, with no
    // extension added.
    EXPECT_EQ(AppOptions().AudioFormat, "%0:s - %1:s");
}

TEST_F(OptionsFormTest, BadNumbersAreRefusedAndNothingIsApplied) {
    struct TCase {
        const char* Name;
        std::function<void(TOptionsFrm&)> Spoil;
        int Page;
    };
    // Each case gives one bad value and the page that holds it: letters in a number, an empty
    // bitrate, a port with a letter, and an unknown placeholder.
    const TCase cases[] = {
        {"file count", [](TOptionsFrm& f) { f.cbbBitrateFileCount->setEditText("тридцать"); }, 1},
        {"bitrate", [](TOptionsFrm& f) { f.cbbNeedBitrate->setEditText(""); }, 1},
        {"proxy port", [](TOptionsFrm& f) { f.edtProxyPort->setText("80a"); }, 3},
        {"template", [](TOptionsFrm& f) { f.edtAudioFormat->setText("автор %5:s"); }, 1},
    };
    const QStringList before = Snapshot();
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        ScriptedDialogs().Clear();
        TOptionsFrm form;
        form.show();
        // Changes made before the bad box must not be applied either.
        form.chkIconInTray->setChecked(false);
        c.Spoil(form);
        // On a refused value OK keeps the window open, shows that box's page and shows one message
        // box. The checkbox change made just before is not applied either.
        QTest::mouseClick(form.Button3, Qt::LeftButton);
        EXPECT_TRUE(form.isVisible()) << "the window stays open";
        EXPECT_EQ(form.PageControl1->currentIndex(), c.Page);
        ASSERT_EQ(ScriptedDialogs().Asked().size(), 1u);
        EXPECT_EQ(ScriptedDialogs().Asked()[0].Kind, "MessageBox");
        EXPECT_EQ(Snapshot(), before);
    }
    // Without the proxy its port is only text and is kept as typed.
    TOptionsFrm form;
    form.show();
    // With the proxy off, the port is not checked as a number.
    form.chkUseProxy->setChecked(false);
    form.edtProxyPort->setText("80a");
    QTest::mouseClick(form.Button3, Qt::LeftButton);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(AppOptions().ProxyPort, "80a");
}

TEST_F(OptionsFormTest, PortableSwitchActsAtOnce) {
    const QString exeDir = AppOptions().ExeDir();
    const QString local = AppOptions().DataPath;
    // The test needs the executable's folder and the local data folder to differ, or the switch
    // would change nothing visible.
    ASSERT_NE(exeDir, local);
    TOptionsFrm form;
    EXPECT_EQ(form.Button5->text(), "Активировать portable режим");
    // The switch acts at the click, before OK, and flips the button text.
    QTest::mouseClick(form.Button5, Qt::LeftButton);
    EXPECT_EQ(AppOptions().DataPath, exeDir);
    EXPECT_EQ(form.Button5->text(), "Деактивировать portable режим");

    // Portable already when a window opens.
    EXPECT_EQ(TOptionsFrm().Button5->text(), "Деактевировать portable режим");

    // Turning portable mode off deletes the Options.xml left in the executable's folder, so it is
    // written first in order to check that.
    WriteFile(exeDir + "Options.xml", 10);
    QTest::mouseClick(form.Button5, Qt::LeftButton);
    EXPECT_EQ(AppOptions().DataPath, local);
    EXPECT_EQ(form.Button5->text(), "Активировать portable режим");
    EXPECT_FALSE(QFile::exists(exeDir + "Options.xml"));
    // Cancelling the window does not undo the switch.
    QTest::mouseClick(form.Button2, Qt::LeftButton);
    EXPECT_EQ(AppOptions().DataPath, local);
}

TEST_F(OptionsFormTest, BrowseButtonsFillTheBoxWithATrailingSeparator) {
    TOptionsFrm form;
    // The scripted chooser answers with a folder without a separator, and the box gets "/" added.
    ScriptedDialogs().AnswerText("/srv/music");
    QTest::mouseClick(form.SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(form.edtAudioPath->text(), "/srv/music/");
    ASSERT_EQ(ScriptedDialogs().Asked().size(), 1u);
    EXPECT_EQ(ScriptedDialogs().Asked()[0].Caption, "Выберите каталог");

    const QString before = form.edtDefaultPath->text();
    ScriptedDialogs().AnswerText(QString(), false);
    QTest::mouseClick(form.btnDefaultPath, Qt::LeftButton);
    EXPECT_EQ(form.edtDefaultPath->text(), before) << "a cancelled chooser changes nothing";
}

TEST_F(OptionsFormTest, MovingTheVolumeBarPlaysTheSignalAtTheNewVolume) {
    TOptionsFrm form;
    // Changing the value before the window is shown plays nothing. Once it is shown, each move
    // plays the downloaded signal at the value divided by ten, so 4 gives 0.4.
    form.advSoundVolume->setValue(3); // not shown yet: silent
    EXPECT_TRUE(FSignals->Played.empty());
    form.show();
    form.advSoundVolume->setValue(4);
    ASSERT_EQ(FSignals->Played.size(), 1u);
    EXPECT_EQ(FSignals->Played[0].first, sgDownloaded);
    EXPECT_DOUBLE_EQ(FSignals->Played[0].second, 0.4);
    EXPECT_EQ(form.lblSoundVolume->text(), "Громкость: 4");
}

TEST_F(OptionsFormTest, OpenedAtAPageThroughTheDialogsAndFollowedUp) {
    RegisterOptionsForm();
    QVariantMap data{{"Page", 1}};
    // Runs inside the modal loop that the registered form starts. It checks that Page 1 selects
    // both the page and the list row, then closes the window with Button2, which ends as mrCancel.
    QTimer::singleShot(0, [] {
        auto* form = qobject_cast<TOptionsFrm*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->PageControl1->currentIndex(), 1);
        EXPECT_EQ(form->VirtualButtonTree2->currentRow(), 1);
        // A click in the page list shows that page.
        form->VirtualButtonTree2->setCurrentRow(3);
        EXPECT_EQ(form->PageControl1->currentIndex(), 3);
        QTest::mouseClick(form->Button2, Qt::LeftButton);
    });
    EXPECT_EQ(RegisteredForm("OptionsFrm")(nullptr, data), int(mrCancel));

    int followUps = 0;
    SetOptionsFollowUp([&] { ++followUps; });
    // The scripted modal answers mrOk only when asked for page 0. Anything else returns -1.
    ScriptedDialogs().AnswerModal(
        [](QVariantMap& d) { return d.value("Page").toInt() == 0 ? int(mrOk) : -1; });
    EXPECT_EQ(ShowOptionsWindow(), int(mrOk));
    SetOptionsFollowUp(nullptr);
    // The follow-up runs once after the window returns OK.
    EXPECT_EQ(followUps, 1);
}

} // namespace
} // namespace sonaris::test
