/*
 * Implements the program's dialogs with Qt widgets: message, input, file and folder dialogs, the
 * bitrate, video-quality and login windows, and forms registered by name. Each dialog is parented
 * through DialogParent, which picks a shown ordinary window in a fixed order so the dialog stays
 * above its owner. Named forms live in one function-static map that ShowModal consults, so a form
 * must be registered before it is asked for. One table maps the button flags to Qt buttons and
 * back.
 */
#include "ui/WidgetDialogs.h"

#include "ui/auth/AuthForm.h"
#include "ui/bitrate/BitrateForm.h"
#include "ui/video/QualityFrm.h"

#include <QApplication>
#include <QFileDialog>
#include <QHash>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QWidget>

namespace sonaris {
namespace {

// Function-static, so the map exists before the first registration whatever order statics are
// built in; it has no lock.
QHash<QString, TFormFactory>& Forms() {
    static QHash<QString, TFormFactory> forms;
    return forms;
}

// A window that can own a dialog: a shown ordinary window or dialog, not a
// popup notification, menu or tool tip.
bool CanOwnDialogs(const QWidget* w) {
    const Qt::WindowType type = w->windowType();
    return w->isWindow() && w->isVisible() && (type == Qt::Window || type == Qt::Dialog);
}

// The window the dialog belongs to, so the window manager keeps it above its
// owner: the open modal window, else the active window, else the main window
// (the program may not be active after a long search), else any shown window.
QWidget* DialogParent() {
    if (QWidget* modal = QApplication::activeModalWidget(); modal && CanOwnDialogs(modal))
        return modal;
    if (QWidget* active = QApplication::activeWindow(); active && CanOwnDialogs(active))
        return active;
    // Among top-level windows, the first main window wins. Failing that, the first suitable window
    // seen is kept, and null comes back when none is shown, leaving the dialog without an owner.
    QWidget* any = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!CanOwnDialogs(w))
            continue;
        if (qobject_cast<QMainWindow*>(w))
            return w;
        if (!any)
            any = w;
    }
    return any;
}

QMessageBox::Icon ToQtIcon(TMsgIcon icon) {
    switch (icon) {
    case TMsgIcon::Information:
        return QMessageBox::Information;
    case TMsgIcon::Warning:
        return QMessageBox::Warning;
    case TMsgIcon::Error:
        return QMessageBox::Critical;
    case TMsgIcon::Question:
        return QMessageBox::Question;
    case TMsgIcon::None:
        break;
    }
    // TMsgIcon::None, and any value outside the enum, gives no icon.
    return QMessageBox::NoIcon;
}

// Used in both directions: to add the buttons named by the caller's flags and to map the pressed
// button back to its flag.
constexpr std::pair<TMsgButton, QMessageBox::StandardButton> kButtons[] = {
    {mbOK, QMessageBox::Ok},         {mbCancel, QMessageBox::Cancel}, {mbYes, QMessageBox::Yes},
    {mbNo, QMessageBox::No},         {mbAbort, QMessageBox::Abort},   {mbRetry, QMessageBox::Retry},
    {mbIgnore, QMessageBox::Ignore},
};

class TWidgetDialogs final : public TDialogs {
public:
    int MessageBox(const QString& text, const QString& caption, TMsgIcon icon, int buttons) override {
        QMessageBox box(ToQtIcon(icon), caption.isEmpty() ? QStringLiteral("Sonaris") : caption, text,
                        QMessageBox::NoButton, DialogParent());
        // Each flag set in buttons adds its Qt button, e.g. mbYes | mbNo gives Yes and No. With no
        // flags at all, an OK button is added so the box can still be closed.
        for (auto [ours, qt] : kButtons)
            if (buttons & ours)
                box.addButton(qt);
        if (buttons == mbNone)
            box.addButton(QMessageBox::Ok);
        // A result that matches no entry of the table is answered as mbCancel.
        const int pressed = box.exec();
        for (auto [ours, qt] : kButtons)
            if (pressed == qt)
                return ours;
        return mbCancel;
    }

    bool InputBox(const QString& caption, const QString& prompt, QString& value) override {
        bool ok = false;
        QString answer =
            QInputDialog::getText(DialogParent(), caption, prompt, QLineEdit::Normal, value, &ok);
        // A cancelled dialog leaves the caller's value untouched.
        if (ok)
            value = answer;
        return ok;
    }

    // Qt's file dialogs answer an empty string when the user cancels.
    QString OpenFile(const QString& caption, const QString& filter, const QString& startDir) override {
        return QFileDialog::getOpenFileName(DialogParent(), caption, startDir, filter);
    }

    QString SaveFile(const QString& caption, const QString& filter, const QString& startName) override {
        return QFileDialog::getSaveFileName(DialogParent(), caption, startName, filter);
    }

    QString ChooseFolder(const QString& caption, const QString& startDir) override {
        return QFileDialog::getExistingDirectory(DialogParent(), caption, startDir);
    }

    std::optional<int> ChooseFile(const TBitrateQuestion& question) override {
        TFormBitrate form(question, DialogParent());
        // A rejected window gives nullopt; an accepted one answers the selected item's file index.
        if (form.exec() != QDialog::Accepted)
            return std::nullopt;
        return form.SelectedFileIndex();
    }

    std::optional<int> ChooseVideoQuality(const TVideoQualityQuestion& question) override {
        TUTFmt form(question, DialogParent());
        const int result = form.exec();
        // Any exec result other than Rejected is passed on as the answer, so the window's own
        // result codes carry the choice.
        if (result == QDialog::Rejected)
            return std::nullopt;
        return result;
    }

    bool LogIn(const TLoginQuestion& question) override { return TFormAuth::Ask(DialogParent(), question); }

    int ShowModal(const QString& formName, QVariantMap& data) override {
        TFormFactory factory = RegisteredForm(formName);
        // An unknown name is only logged and answered as mrCancel, so the caller sees it as a
        // cancelled window.
        if (!factory) {
            qWarning("No window is registered as %s", qPrintable(formName));
            return mrCancel;
        }
        return factory(DialogParent(), data);
    }
};

} // namespace

// insert replaces any earlier factory registered under the same name.
void RegisterForm(const QString& formName, TFormFactory factory) {
    Forms().insert(formName, std::move(factory));
}

TFormFactory RegisteredForm(const QString& formName) {
    return Forms().value(formName);
}

std::unique_ptr<TDialogs> CreateWidgetDialogs() {
    return std::make_unique<TWidgetDialogs>();
}

} // namespace sonaris
