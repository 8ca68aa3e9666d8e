// Under a real X server and window manager (started by window_manager_test.sh):
// every question window is a transient child of the window that opened it, as
// the window manager sees it, also when the program is not the active one.
#include "MainWindowFixture.h"

#include "support/InstallSeams.h"
#include "ui/WidgetDialogs.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

namespace sonaris::test {
namespace {

// Runs an X tool; what it printed, and whether it succeeded.
bool RunTool(const QString& program, const QStringList& arguments, QString* output = nullptr) {
    QProcess tool;
    tool.start(program, arguments);
    const bool ok =
        tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    if (output)
        *output = QString::fromLocal8Bit(tool.readAllStandardOutput());
    return ok;
}

QString ToolOutput(const QString& program, const QStringList& arguments) {
    QString out;
    RunTool(program, arguments, &out);
    return out;
}

// The window WM_TRANSIENT_FOR names, 0 for none.
quint64 TransientFor(WId window) {
    const QString out = ToolOutput("xprop", {"-id", QString::number(window), "WM_TRANSIENT_FOR"});
    const QRegularExpressionMatch m = QRegularExpression("window id # (0x[0-9a-fA-F]+)").match(out);
    return m.hasMatch() ? m.captured(1).toULongLong(nullptr, 16) : 0;
}

// The window manager's stacking order, bottom to top.
QList<quint64> Stacking() {
    const QString out = ToolOutput("xprop", {"-root", "_NET_CLIENT_LIST_STACKING"});
    QList<quint64> windows;
    for (const auto& m : QRegularExpression("0x[0-9a-fA-F]+").globalMatch(out))
        windows << m.captured(0).toULongLong(nullptr, 16);
    return windows;
}

// The window manager lists the window among the ones it manages.
bool Managed(WId window) {
    const QString out = ToolOutput("wmctrl", {"-l"});
    for (const QString& line : out.split('\n'))
        if (line.section(' ', 0, 0).toULongLong(nullptr, 16) == window)
            return true;
    return false;
}

struct TSeen {
    bool Shown = false;
    quint64 TransientFor = 0;
    bool Managed = false;
    bool Above = false;
    QString Text;
};

// Once a modal window is up and the window manager has taken it: what it sees.
void LookAtModal(TSeen& seen, quint64 owner, const std::function<QString(QWidget*)>& text) {
    WhenModal([&seen, owner, text](QWidget* modal) {
        seen.Shown = true;
        const WId id = modal->winId();
        QDeadlineTimer until(10000);
        while (!until.hasExpired() && !Managed(id))
            QTest::qWait(50);
        seen.Managed = Managed(id);
        seen.TransientFor = TransientFor(id);
        auto above = [id, owner] {
            const QList<quint64> order = Stacking();
            return order.contains(owner) && order.indexOf(id) > order.indexOf(owner);
        };
        QDeadlineTimer stacked(5000);
        while (!stacked.hasExpired() && !above())
            QTest::qWait(50);
        seen.Above = above();
        seen.Text = text(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    });
}

class WindowManager : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        SetDialogs(CreateWidgetDialogs());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
        Owner = Form->winId();
        ASSERT_TRUE(WaitFor([this] { return Managed(Owner); }, 10000))
            << "the window manager never took the window";
    }

    void TearDown() override {
        InstallTestSeams();
        MainWindowFixture::TearDown();
    }

    // Another program's window becomes the active one, as when the user went
    // elsewhere during a long search.
    void ActivateAnotherProgram() {
        Other.start("xmessage", {"-title", "elsewhere", "elsewhere"});
        ASSERT_TRUE(Other.waitForStarted());
        ASSERT_TRUE(WaitFor([] { return RunTool("wmctrl", {"-a", "elsewhere"}); }, 10000));
        ASSERT_TRUE(WaitFor([] { return QApplication::activeWindow() == nullptr; }, 10000))
            << "the other program's window never became the active one";
    }

    void StopOther() {
        Other.kill();
        Other.waitForFinished();
    }

    // The window was shown with this text, managed by the window manager as a
    // transient child of the main window and stacked above it.
    void ExpectChildOfTheMainWindow(const TSeen& seen, const QString& text) const {
        ASSERT_TRUE(seen.Shown);
        EXPECT_EQ(seen.Text, text);
        EXPECT_TRUE(seen.Managed);
        EXPECT_EQ(seen.TransientFor, Owner);
        EXPECT_TRUE(seen.Above);
    }

    quint64 Owner = 0;
    QProcess Other;
};

TEST_F(WindowManager, TheLoginWindowStaysAboveTheMainWindowEvenWhenAnotherProgramIsActive) {
    ActivateAnotherProgram();
    TSeen seen;
    LookAtModal(seen, Owner, [](QWidget* modal) { return modal->windowTitle(); });
    TLoginQuestion question;
    question.Login = [] { return false; };
    Dialogs().LogIn(question);
    StopOther();
    ExpectChildOfTheMainWindow(seen, "Авторизация ВКонтакте");
}

TEST_F(WindowManager, TheBitrateWindowIsTheMainWindowsChildAndTellsWhichOfHowMany) {
    TSeen seen;
    LookAtModal(seen, Owner, [](QWidget* modal) {
        const auto* number = modal->findChild<QLabel*>("lblQuestionNumber");
        return modal->windowTitle() + " | " + (number && number->isVisible() ? number->text() : QString());
    });
    TBitrateQuestion question;
    question.Caption = "Кино - Кукушка";
    question.Variants = {"320 [6:38] 15,19 мб", "192 [6:38] 9,11 мб"};
    question.VariantFiles = {0, 1};
    question.Number = 1;
    question.Count = 3;
    EXPECT_FALSE(Dialogs().ChooseFile(question));
    ExpectChildOfTheMainWindow(seen, "Кино - Кукушка | Трек 1 из 3");
}

TEST_F(WindowManager, MessageBoxesAndTheirTitlesAreTheProgramsOwn) {
    TSeen seen;
    LookAtModal(seen, Owner, [](QWidget* modal) {
        return ToolOutput("xprop", {"-id", QString::number(modal->winId()), "_NET_WM_NAME"}).trimmed();
    });
    Dialogs().MessageBox("Введите запрос на поиск", "Sonaris 3.22a", TMsgIcon::Information, mbOK);
    // No " — Sonaris" added by the toolkit.
    ExpectChildOfTheMainWindow(seen, "_NET_WM_NAME(UTF8_STRING) = \"Sonaris 3.22a\"");
}

} // namespace
} // namespace sonaris::test
