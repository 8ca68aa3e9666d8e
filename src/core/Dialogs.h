#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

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
    // Shows the window registered under its form name (for example "FormAuth")
    // modally. data carries the window's inputs and, on return, its outputs.
    virtual int ShowModal(const QString& formName, QVariantMap& data) = 0;
};

TDialogs& Dialogs();
void SetDialogs(std::unique_ptr<TDialogs> dialogs);

} // namespace sonaris
