/*
 * Test doubles for the dialog and shell seams. Each TScriptedDialogs method first appends a TAsked
 * record, then pops the next scripted answer from its own queue, and gives a cancel-like result
 * when that queue is empty. InputBox and the three file and folder pickers share one text queue
 * through NextText, so text answers must be scripted in the order the program asks.
 * TRecordingShell only logs its calls. WaitFor keeps the Qt event loop running while a test waits
 * for a condition.
 */
#include "support/TestSeams.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace sonaris::test {

// Drops every pending answer and the record of asked questions, so leftovers from one test or loop
// pass cannot answer the next one's questions.
void TScriptedDialogs::Clear() {
    FButtons.clear();
    FTexts.clear();
    FModals.clear();
    FFiles.clear();
    FLogins.clear();
    FQualities.clear();
    FAsked.clear();
}

// The question is recorded even when no answer is scripted. Answers are used first in, first out:
// after AnswerButton(a) and AnswerButton(b), the calls return a, then b, then mbCancel.
int TScriptedDialogs::MessageBox(const QString& text, const QString& caption, TMsgIcon icon, int buttons) {
    FAsked.push_back({"MessageBox", caption, text, buttons, icon});
    if (FButtons.empty())
        return mbCancel;
    int answer = FButtons.front();
    FButtons.pop_front();
    return answer;
}

// An empty queue counts as a dismissed dialog. A text scripted with accepted false is still used
// up, but it yields an empty string, which the pickers pass on as cancel. accepted must point to
// valid storage.
QString TScriptedDialogs::NextText(bool* accepted) {
    if (FTexts.empty()) {
        *accepted = false;
        return {};
    }
    auto [text, ok] = FTexts.front();
    FTexts.pop_front();
    *accepted = ok;
    return ok ? text : QString();
}

// value is changed only when the answer was accepted, so on cancel the caller keeps its default.
bool TScriptedDialogs::InputBox(const QString& caption, const QString& prompt, QString& value) {
    FAsked.push_back({"InputBox", caption, prompt, 0, TMsgIcon::None});
    bool accepted = false;
    QString text = NextText(&accepted);
    if (accepted)
        value = text;
    return accepted;
}

// The filter is recorded as Text and the start directory is ignored. The result is the next
// scripted text, or an empty string for cancel.
QString TScriptedDialogs::OpenFile(const QString& caption, const QString& filter, const QString&) {
    FAsked.push_back({"OpenFile", caption, filter, 0, TMsgIcon::None});
    bool accepted = false;
    return NextText(&accepted);
}

QString TScriptedDialogs::SaveFile(const QString& caption, const QString& filter, const QString&) {
    FAsked.push_back({"SaveFile", caption, filter, 0, TMsgIcon::None});
    bool accepted = false;
    return NextText(&accepted);
}

QString TScriptedDialogs::ChooseFolder(const QString& caption, const QString&) {
    FAsked.push_back({"ChooseFolder", caption, {}, 0, TMsgIcon::None});
    bool accepted = false;
    return NextText(&accepted);
}

// The variants are joined with '|' into one Text, so a test can compare the offered items as a
// single string. The scripted callback picks its answer from the question itself.
std::optional<int> TScriptedDialogs::ChooseFile(const TBitrateQuestion& question) {
    FAsked.push_back({"ChooseFile", question.Caption, question.Variants.join(u'|'), 0, TMsgIcon::None});
    if (FFiles.empty())
        return std::nullopt;
    auto script = std::move(FFiles.front());
    FFiles.pop_front();
    return script(question);
}

// The format number is recorded as text; a scripted nullopt means the window was closed without a
// choice.
std::optional<int> TScriptedDialogs::ChooseVideoQuality(const TVideoQualityQuestion& question) {
    FAsked.push_back(
        {"ChooseVideoQuality", question.Caption, QString::number(question.Format), 0, TMsgIcon::None});
    if (FQualities.empty())
        return std::nullopt;
    const std::optional<int> result = FQualities.front();
    FQualities.pop_front();
    return result;
}

// Only the e-mail is recorded. With no script the login fails.
bool TScriptedDialogs::LogIn(const TLoginQuestion& question) {
    FAsked.push_back({"LogIn", {}, question.Email, 0, TMsgIcon::None});
    if (FLogins.empty())
        return false;
    auto script = std::move(FLogins.front());
    FLogins.pop_front();
    return script(question);
}

// The scripted callback may edit data in place, as a real form would, and its return value is the
// modal result.
int TScriptedDialogs::ShowModal(const QString& formName, QVariantMap& data) {
    FAsked.push_back({"ShowModal", {}, formName, 0, TMsgIcon::None});
    if (FModals.empty())
        return mrCancel;
    auto script = std::move(FModals.front());
    FModals.pop_front();
    return script(data);
}

// Shell actions are only appended to Calls and report success, so tests never open links or start
// programs.
bool TRecordingShell::OpenUrl(const QString& url) {
    Calls.push_back({"OpenUrl", url, {}});
    return true;
}

bool TRecordingShell::OpenFile(const QString& path) {
    Calls.push_back({"OpenFile", path, {}});
    return true;
}

bool TRecordingShell::ShowInFolder(const QString& path) {
    Calls.push_back({"ShowInFolder", path, {}});
    return true;
}

bool TRecordingShell::StartProgram(const QString& program, const QStringList& arguments) {
    Calls.push_back({"StartProgram", program, arguments});
    return true;
}

// These helpers are valid only when the installed seams really are these types, because
// static_cast does not check.
TScriptedDialogs& ScriptedDialogs() {
    return static_cast<TScriptedDialogs&>(Dialogs());
}
TRecordingShell& RecordingShell() {
    return static_cast<TRecordingShell&>(Shell());
}

// Between checks it processes events for up to 10 ms and sleeps 1 ms, so queued signals get
// delivered. After the deadline pred is checked once more, so a condition met during the last
// round still counts. With a pred that is never true, WaitFor is a pause that keeps events
// flowing.
bool WaitFor(const std::function<bool()>& pred, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!pred()) {
        if (deadline.hasExpired())
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

} // namespace sonaris::test
