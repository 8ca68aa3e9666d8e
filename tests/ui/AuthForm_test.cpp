/*
 * Tests the login window TFormAuth. Empty fields are refused with a message; a refused login
 * clears the stored credentials and keeps the window open; an accepted one closes it with
 * Accepted; a thrown ESonarisError is shown and the details are kept. Each form gets a lambda in
 * place of the real login, which counts its calls and copies the credentials held in TOptions at
 * the moment it runs. Messages are read back from the scripted dialogs. The last test drives the
 * widget-based dialogs instead and answers their modal windows through WhenModal.
 */
#include "UiTestSupport.h"
#include "core/Errors.h"
#include "support/TestSeams.h"
#include "ui/WidgetDialogs.h"
#include "ui/auth/AuthForm.h"
#include "vk/VKApi.h"

#include <QCheckBox>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace sonaris {
namespace {

using test::ScriptedDialogs;

class AuthFormTest : public ::testing::Test {
protected:
    // Options points at settings kept under Dir. The dialog record is cleared so each test sees
    // only its own messages.
    void SetUp() override {
        Options = &test::InitTestOptions(Dir);
        ScriptedDialogs().Clear();
    }

    // A window whose login answers answer (or throws when fail is set) and
    // records the stored credentials it saw.
    std::unique_ptr<TFormAuth> MakeForm(bool answer, bool fail = false) {
        // The lambda captures this, so the form must not outlive the fixture. Copying Options at
        // call time shows whether the form stored the fields before it logged in.
        return std::make_unique<TFormAuth>(nullptr, [this, answer, fail] {
            ++Logins;
            SeenLogin = Options->VKLogin;
            SeenPass = Options->VKPass;
            if (fail)
                throw ESonarisError("Нет соединения с сайтом");
            return answer;
        });
    }

    void Fill(TFormAuth& form, const QString& email, const QString& pass) {
        form.SetFields({{"Email", email}, {"Password", pass}});
        form.show();
    }

    // The texts of all recorded questions in order; for a message box this is the message shown.
    QStringList Messages() const {
        QStringList texts;
        for (const auto& a : ScriptedDialogs().Asked())
            texts << a.Text;
        return texts;
    }

    QTemporaryDir Dir;
    TOptions* Options = nullptr;
    int Logins = 0;
    QString SeenLogin, SeenPass;
};

// Each case uses a fresh form and a cleared record, so one press gives exactly one message. When
// both fields are empty, the missing e-mail is the one reported.
TEST_F(AuthFormTest, EmptyFieldsAreRefusedWithTheirMessages) {
    struct {
        QString Email, Pass, Message;
    } cases[] = {{"", "secret", "Почтовый адрес не указан"},
                 {"", "", "Почтовый адрес не указан"},
                 {"user@example.ru", "", "Пароль не указан"}};
    for (const auto& c : cases) {
        ScriptedDialogs().Clear();
        auto form = MakeForm(true);
        Fill(*form, c.Email, c.Pass);
        test::Press(form.get(), "Button1");
        EXPECT_EQ(Messages(), QStringList{c.Message});
        EXPECT_TRUE(form->isVisible());
    }
    // The login callback is never reached while a field is empty.
    EXPECT_EQ(Logins, 0);
}

TEST_F(AuthFormTest, ARefusedLoginForgetsTheStoredDetailsAndStaysOpen) {
    Options->VKLogin = "old@example.ru";
    auto form = MakeForm(false);
    Fill(*form, "user@example.ru", "wrong");
    test::Press(form.get(), "Button1");
    EXPECT_EQ(Logins, 1);
    EXPECT_EQ(SeenLogin, "user@example.ru"); // the fields were stored before the login
    EXPECT_EQ(SeenPass, "wrong");
    EXPECT_TRUE(Options->VKLogin.isEmpty());
    EXPECT_TRUE(Options->VKPass.isEmpty());
    EXPECT_TRUE(form->isVisible());
    QVariantMap out;
    form->GetFields(out);
    EXPECT_EQ(out["Email"].toString(), "user@example.ru");
    EXPECT_EQ(out["Password"].toString(), "wrong");
}

TEST_F(AuthFormTest, AnAcceptedLoginClosesWithOk) {
    auto form = MakeForm(true);
    Fill(*form, "user@example.ru", "secret");
    test::Press(form.get(), "Button1");
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(Options->VKLogin, "user@example.ru");
    EXPECT_EQ(Options->VKPass, "secret");
}

// fail makes the callback throw. The error text becomes the only message, and the details stored
// before the call stay in Options.
TEST_F(AuthFormTest, AConnectionErrorIsShownAndKeepsTheDetails) {
    auto form = MakeForm(true, true);
    Fill(*form, "user@example.ru", "secret");
    test::Press(form.get(), "Button1");
    EXPECT_EQ(Messages(), QStringList{"Нет соединения с сайтом"});
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(Options->VKLogin, "user@example.ru");
}

// Clicking the box writes SaveAudioPass at once. Showing the form again reloads the box from the
// option, which was reset to false in between.
TEST_F(AuthFormTest, TheCheckBoxFollowsAndStoresSaveAudioPass) {
    Options->SaveAudioPass = false;
    auto form = MakeForm(true);
    Fill(*form, "", "");
    auto* box = form->findChild<QCheckBox*>("CheckBox1");
    EXPECT_EQ(box->text(), "Не спрашивать пароль");
    EXPECT_FALSE(box->isChecked());
    box->click();
    EXPECT_TRUE(Options->SaveAudioPass);
    form->hide();
    Options->SaveAudioPass = false;
    form->show();
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(form->findChild<QLineEdit*>("Edit2")->echoMode(), QLineEdit::Password);
}

// CreateWidgetDialogs shows the real login window, and WhenModal scripts the next modal one.
// Button2 cancels without running the question's login. Button1 runs it once, and the e-mail field
// is filled in from the question. An unknown form name yields mrCancel.
TEST_F(AuthFormTest, TheDesktopDialogsShowTheWindowAndReportCancelAndLogin) {
    auto dialogs = CreateWidgetDialogs();
    int logins = 0;
    // The login lambda counts its calls and always reports success, since logins is above zero
    // once incremented.
    const TLoginQuestion question{"user@example.ru", "secret", [&logins] { return ++logins > 0; }};

    test::WhenModal([](QWidget* w) { test::Press(w, "Button2"); });
    EXPECT_FALSE(dialogs->LogIn(question));
    EXPECT_EQ(logins, 0);

    test::WhenModal([](QWidget* w) {
        EXPECT_EQ(w->findChild<QLineEdit*>("Edit1")->text(), "user@example.ru");
        test::Press(w, "Button1");
    });
    EXPECT_TRUE(dialogs->LogIn(question));
    EXPECT_EQ(logins, 1);

    QVariantMap data;
    EXPECT_EQ(dialogs->ShowModal("NoSuchForm", data), mrCancel);
}

} // namespace
} // namespace sonaris
