#pragma once

#include "core/Dialogs.h"
#include "core/Shell.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <deque>
#include <functional>
#include <vector>

namespace sonaris::test {

// One question the program asked through TDialogs.
struct TAsked {
    // "MessageBox", "InputBox", "OpenFile", "SaveFile", "ChooseFolder", "ChooseFile",
    // "ChooseVideoQuality", "LogIn", "ShowModal"
    QString Kind;
    QString Caption;
    // message, prompt, filter, the bitrate window's items, the video format, the e-mail or form name
    QString Text;
    int Buttons = 0;
    TMsgIcon Icon = TMsgIcon::None;
};

// Answers questions in the order they were scripted and records every one.
// An unscripted question is answered with cancel (and still recorded).
class TScriptedDialogs final : public TDialogs {
public:
    using TModalScript = std::function<int(QVariantMap&)>;
    // The chosen file, or nothing for cancel.
    using TFileScript = std::function<std::optional<int>(const TBitrateQuestion&)>;
    // Whether the login window logged in.
    using TLoginScript = std::function<bool(const TLoginQuestion&)>;

    void AnswerButton(int button) { FButtons.push_back(button); }
    void AnswerText(const QString& text, bool accepted = true) { FTexts.push_back({text, accepted}); }
    void AnswerModal(TModalScript script) { FModals.push_back(std::move(script)); }
    void AnswerFile(TFileScript script) { FFiles.push_back(std::move(script)); }
    void AnswerLogin(TLoginScript script) { FLogins.push_back(std::move(script)); }
    // The quality window's result, or nothing for a closed window.
    void AnswerQuality(std::optional<int> result) { FQualities.push_back(result); }

    const std::vector<TAsked>& Asked() const { return FAsked; }
    void Clear();

    int MessageBox(const QString& text, const QString& caption, TMsgIcon icon, int buttons) override;
    bool InputBox(const QString& caption, const QString& prompt, QString& value) override;
    QString OpenFile(const QString& caption, const QString& filter, const QString& startDir) override;
    QString SaveFile(const QString& caption, const QString& filter, const QString& startName) override;
    QString ChooseFolder(const QString& caption, const QString& startDir) override;
    std::optional<int> ChooseFile(const TBitrateQuestion& question) override;
    std::optional<int> ChooseVideoQuality(const TVideoQualityQuestion& question) override;
    bool LogIn(const TLoginQuestion& question) override;
    int ShowModal(const QString& formName, QVariantMap& data) override;

private:
    QString NextText(bool* accepted);

    std::deque<int> FButtons;
    std::deque<std::pair<QString, bool>> FTexts;
    std::deque<TModalScript> FModals;
    std::deque<TFileScript> FFiles;
    std::deque<TLoginScript> FLogins;
    std::deque<std::optional<int>> FQualities;
    std::vector<TAsked> FAsked;
};

// One call the program made through TShell.
struct TShellCall {
    QString Kind; // "OpenUrl", "OpenFile", "ShowInFolder", "StartProgram"
    QString Target;
    QStringList Arguments;
};

class TRecordingShell final : public TShell {
public:
    bool OpenUrl(const QString& url) override;
    bool OpenFile(const QString& path) override;
    bool ShowInFolder(const QString& path) override;
    bool StartProgram(const QString& program, const QStringList& arguments) override;

    std::vector<TShellCall> Calls;
};

// The seams the test main installed, for tests to script and inspect.
TScriptedDialogs& ScriptedDialogs();
TRecordingShell& RecordingShell();

// Processes events until pred() holds or timeoutMs passes; returns pred().
bool WaitFor(const std::function<bool()>& pred, int timeoutMs = 5000);

} // namespace sonaris::test
