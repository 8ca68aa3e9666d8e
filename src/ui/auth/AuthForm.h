#pragma once

#include "core/Dialogs.h"

#include <QDialog>
#include <QVariantMap>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sonaris {

// "Авторизация ВКонтакте": asks for the e-mail address and the password and
// logs in while it is open, so a refused login keeps the window up with the
// fields as typed. The desktop dialogs show it for TDialogs::LogIn.
class TFormAuth : public QDialog {
    Q_OBJECT
public:
    // login runs with the fields already stored in VKLogin and VKPass and
    // answers whether the site accepted them (it shows its own messages).
    TFormAuth(QWidget* parent, std::function<bool()> login);

    void SetFields(const QVariantMap& data);
    void GetFields(QVariantMap& data) const;

    void Button1Click();
    void CheckBox1Click();

    // Shows the window modally for the question; true when it logged in.
    static bool Ask(QWidget* parent, const TLoginQuestion& question);

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::function<bool()> FLogin;
    QLabel* Image1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
};

} // namespace sonaris
