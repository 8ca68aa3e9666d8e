#pragma once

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
// fields as typed. Reached as Dialogs().ShowModal("FormAuth", data): data's
// "Email" and "Password" fill the fields on entry and hold them on return, and
// its "Login" (a TLoginFunction) is what "Войти" calls.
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

    // The "FormAuth" entry for the dialogs registry.
    static int ShowModalForm(QWidget* parent, QVariantMap& data);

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
