/*
 * Builds the VK login window and runs the login from inside it. Button1Click checks both fields,
 * stores them in the application options and calls the supplied login function, closing the window
 * only when that answers true. A refused login clears the stored login and password but leaves the
 * window open with the fields as typed, while a site error is shown and keeps the stored details.
 * The checkbox writes SaveAudioPass to the options on each click and is re-read from them each
 * time the window is shown.
 */
#include "ui/auth/AuthForm.h"

#include "core/Dialogs.h"
#include "core/Errors.h"
#include "core/Options.h"
#include "ui/controls/Pictures.h"
#include "ui/controls/WidgetLook.h"
#include "ui/main/SiteLinks.h"
#include "vk/VKApi.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sonaris {
namespace {

QLabel* BoldLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

// Looks like a link; the site's own pages are where the user registers.
QLabel* LinkLabel(const QString& name, const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setCursor(Qt::PointingHandCursor);
    QFont f = label->font();
    f.setUnderline(true);
    label->setFont(f);
    label->setStyleSheet("color: rgb(0, 0, 238);");
    label->setToolTip("Регистрация нужна для доступа к контенту сайта " + SiteDomain() + ".");
    return label;
}

} // namespace

TFormAuth::TFormAuth(QWidget* parent, std::function<bool()> login)
    : QDialog(parent), FLogin(std::move(login)) {
    setObjectName("FormAuth");
    setWindowTitle("Авторизация ВКонтакте");
    SetBackground(this, Qt::white);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(Banner(360, "Авторизация ВКонтакте"));

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName("Edit2");
    Edit2->setEchoMode(QLineEdit::Password);
    CheckBox1 = new QCheckBox("Не спрашивать пароль", this);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->setChecked(AppOptions().SaveAudioPass);
    // clicked fires only on user action, not on setChecked, so filling the box from the options
    // never writes back to them.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { CheckBox1Click(); });

    Button1 = new QPushButton("Войти", this);
    Button1->setObjectName("Button1");
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    Button2 = new QPushButton("Отмена", this);
    Button2->setObjectName("Button2");
    // Cancel closes the window without touching the options.
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* fields = new QGridLayout;
    fields->addWidget(BoldLabel("Label1", "Email:", this), 0, 0);
    fields->addWidget(Edit1, 0, 1);
    fields->addWidget(BoldLabel("Label2", "Пароль:", this), 1, 0);
    fields->addWidget(Edit2, 1, 1);
    fields->addWidget(CheckBox1, 2, 1);
    fields->addWidget(LinkLabel("Label3", "Забыли пароль ?", this), 3, 1);
    fields->addWidget(LinkLabel("Label6", "Зарегистрироваться ВКонтакте", this), 4, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 12);
    body->addLayout(fields);
    body->addLayout(buttons);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->addWidget(Image1);
    root->addLayout(body);
    // layout() is root here. The fixed size follows the banner and the fields, so the window
    // cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

// Reads the keys "Email" and "Password"; a missing key empties its field.
void TFormAuth::SetFields(const QVariantMap& data) {
    Edit1->setText(data.value("Email").toString());
    Edit2->setText(data.value("Password").toString());
}

void TFormAuth::GetFields(QVariantMap& data) const {
    data["Email"] = Edit1->text();
    data["Password"] = Edit2->text();
}

void TFormAuth::showEvent(QShowEvent* event) {
    // Re-read on every show, so a change made elsewhere between showings is reflected.
    CheckBox1->setChecked(AppOptions().SaveAudioPass);
    CentreOnParent(this);
    QDialog::showEvent(event);
}

void TFormAuth::CheckBox1Click() {
    AppOptions().SaveAudioPass = CheckBox1->isChecked();
}

void TFormAuth::Button1Click() {
    if (Edit1->text().isEmpty()) {
        Dialogs().MessageBox("Почтовый адрес не указан", windowTitle(), TMsgIcon::Warning, mbOK);
        return;
    }
    if (Edit2->text().isEmpty()) {
        Dialogs().MessageBox("Пароль не указан", windowTitle(), TMsgIcon::Warning, mbOK);
        return;
    }
    // The login function reads VKLogin and VKPass from the options, so they must be written before
    // it is called.
    TOptions& options = AppOptions();
    options.VKLogin = Edit1->text();
    options.VKPass = Edit2->text();
    try {
        // A missing login function counts as a refusal.
        if (FLogin && FLogin()) {
            accept();
            return;
        }
    } catch (const ESonarisError& e) {
        // The site did not answer: the details were not refused, so keep them.
        Dialogs().MessageBox(e.Message(), windowTitle(), TMsgIcon::Error, mbOK);
        return;
    }
    // Reached on a refusal or when no login function was given. The stored details are cleared but
    // the fields are not, so the user can correct them and press again.
    options.VKLogin.clear();
    options.VKPass.clear();
}

bool TFormAuth::Ask(QWidget* parent, const TLoginQuestion& question) {
    // The form lives on the stack. accept() is called only after a successful login, so Accepted
    // means the user is logged in.
    TFormAuth form(parent, question.Login);
    form.SetFields({{"Email", question.Email}, {"Password", question.Password}});
    return form.exec() == QDialog::Accepted;
}

} // namespace sonaris
