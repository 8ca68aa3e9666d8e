#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sonaris {

enum class TMsgIcon { None, Information, Warning, Error, Question };

// Buttons of a message box; a box shows the ones set, the answer is one of them.
enum TMsgButton : int {
    mbNone = 0,
    mbOK = 1,
    mbCancel = 2,
    mbYes = 4,
    mbNo = 8,
    mbAbort = 16,
    mbRetry = 32,
    mbIgnore = 64,
};

// Result of a modal window.
enum TModalResult : int { mrNone = 0, mrOk = 1, mrCancel = 2 };

// Which of a track's files to download, when the bitrate does not decide it.
struct TBitrateQuestion {
    QString Caption;               // "artist - title"
    QStringList Variants;          // one "bitrate [time] size" per item, in file order
    std::vector<int> VariantFiles; // the file of each item
    int PreselectedFile = -1;      // the file whose item is selected first, -1 for none
    // Questions come one at a time: this is question Number of Count in a row
    // (Count 1 when it is the only one).
    int Number = 1;
    int Count = 1;
};

// The video quality window: the caption and the video's format number, which
// decides the buttons offered (formats 22, 35 and 37 add their own).
struct TVideoQualityQuestion {
    QString Caption;
    int Format = 0;
};

// The login window's question: the fields it opens with, and the login it
// runs from "Войти" once it has stored its fields in VKLogin and VKPass. The
// login answers whether the site accepted them (having shown its own message
// when not); a connection error is thrown as ESonarisError.
struct TLoginQuestion {
    QString Email;
    QString Password;
    std::function<bool()> Login;
};

// Every question the engine asks the user goes through here, so the engine
// does not depend on widgets and tests can answer in a script.
class TDialogs {
public:
    virtual ~TDialogs() = default;

    // Returns the button pressed (mbCancel when the box was closed).
    virtual int MessageBox(const QString& text, const QString& caption, TMsgIcon icon, int buttons) = 0;
    // Returns false when cancelled; value holds the default on entry and the answer on exit.
    virtual bool InputBox(const QString& caption, const QString& prompt, QString& value) = 0;
    // Return an empty text when cancelled.
    virtual QString OpenFile(const QString& caption, const QString& filter, const QString& startDir) = 0;
    virtual QString SaveFile(const QString& caption, const QString& filter, const QString& startName) = 0;
    virtual QString ChooseFolder(const QString& caption, const QString& startDir) = 0;
    // The bitrate window: the chosen file's index, nothing when cancelled.
    virtual std::optional<int> ChooseFile(const TBitrateQuestion& question) = 0;
    // The quality window: the chosen button's result (11 to 16), nothing when closed.
    virtual std::optional<int> ChooseVideoQuality(const TVideoQualityQuestion& question) = 0;
    // The login window: true when it closed having logged in.
    virtual bool LogIn(const TLoginQuestion& question) = 0;
    // Shows the window registered under its form name (for example "OptionsFrm")
    // modally. data carries the window's inputs and, on return, its outputs.
    virtual int ShowModal(const QString& formName, QVariantMap& data) = 0;
};

TDialogs& Dialogs();
void SetDialogs(std::unique_ptr<TDialogs> dialogs);

} // namespace sonaris
