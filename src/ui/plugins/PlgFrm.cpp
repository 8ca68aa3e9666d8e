/*
 * The plugin account dialog. It loads the saved login and password under the plugin's name, checks
 * them on a worker thread, and saves and applies them when Применить is clicked. A check copies
 * the fields into TAccountCheckThread. Its answer comes back to the window thread through UiBridge
 * and reaches ShowCheck only if the dialog still exists.
 */
#include "ui/plugins/PlgFrm.h"

#include "core/Dialogs.h"
#include "core/UiBridge.h"
#include "core/WorkerThread.h"
#include "plugins/PluginSettings.h"
#include "ui/plugins/PluginImages.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace sonaris {

namespace {

// CheckAccount goes to the plugin's site; the window waits for it without blocking.
class TAccountCheckThread final : public TWorkerThread {
public:
    // The account is a copy taken when the check starts, so later edits in the dialog do not
    // change it.
    TAccountCheckThread(int plugin, TPluginCredentials account, QPointer<TPlgFrm> form)
        : FPlugin(plugin), FAccount(std::move(account)), FForm(std::move(form)) {}

protected:
    void Execute() override {
        IPluginHost* host = PluginHost();
        // Without a plugin host, the check answers acFailed.
        const TAccountCheck answer = host ? host->CheckAccount(FPlugin, FAccount) : acFailed;
        // The answer is posted to the window thread. The QPointer is null there if the dialog was
        // destroyed while the plugin was answering, and then nothing is shown.
        UiBridge().PostToUi([form = FForm, answer] {
            if (form)
                form->ShowCheck(answer);
        });
    }

private:
    int FPlugin;
    TPluginCredentials FAccount;
    QPointer<TPlgFrm> FForm;
};

} // namespace

TPlgFrm::TPlgFrm(int plugin, QWidget* parent) : QDialog(parent), FPlugin(plugin) {
    setObjectName("PlgFrm");
    setWindowTitle("Настройки плагина");
    IPluginHost* host = PluginHost();
    // The plugin's name (info field 0) is also the key its settings are saved under; it stays
    // empty without a host.
    FName = host ? host->GetInfo(plugin, 0) : QString();

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setFixedSize(32, 32);
    // Without a host, the image falls back to entry 0, the default picture.
    Image1->setPixmap(PluginLargeImages().Image(host ? host->ImageIndex(plugin) : 0));
    PluginName = new QLabel(FName, this);
    PluginName->setObjectName("PluginName");
    QFont large = PluginName->font();
    large.setPointSize(14);
    PluginName->setFont(large);
    auto* header = new QHBoxLayout;
    header->addWidget(Image1);
    header->addWidget(PluginName, 1);

    EditLogin = new QLineEdit(this);
    EditLogin->setObjectName("EditLogin");
    EditPass = new QLineEdit(this);
    EditPass->setObjectName("EditPass");
    EditPass->setEchoMode(QLineEdit::Password);
    auto* fields = new QFormLayout;
    fields->addRow("Логин учетной записи:", EditLogin);
    fields->addRow("Пароль учетной записи:", EditPass);
    AuthStatus = new QLabel(this);
    AuthStatus->setObjectName("AuthStatus");

    btnCheck = new QPushButton("Проверить", this);
    btnCheck->setObjectName("btnCheck");
    btnCancel = new QPushButton("Отмена", this);
    btnCancel->setObjectName("btnCancel");
    btnApply = new QPushButton("Применить", this);
    btnApply->setObjectName("btnApply");
    btnApply->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnCheck);
    buttons->addStretch(1);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnApply);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(fields);
    layout->addWidget(AuthStatus);
    layout->addLayout(buttons);

    const TPluginCredentials saved = LoadPluginSettings(FName);
    EditLogin->setText(saved.Login);
    EditPass->setText(saved.Password);
    connect(btnCheck, &QPushButton::clicked, this, &TPlgFrm::btnCheckClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnApply, &QPushButton::clicked, this, &TPlgFrm::btnApplyClick);
}

TPluginCredentials TPlgFrm::Credentials() const {
    return {EditLogin->text(), EditPass->text()};
}

void TPlgFrm::btnCheckClick() {
    // The button stays disabled until ShowCheck answers, so one dialog runs one check at a time.
    btnCheck->setEnabled(false);
    AuthStatus->clear();
    (new TAccountCheckThread(FPlugin, Credentials(), this))->start();
}

// Re-enables Проверить. An answer outside these three cases leaves the status as btnCheckClick
// cleared it.
void TPlgFrm::ShowCheck(TAccountCheck answer) {
    btnCheck->setEnabled(true);
    switch (answer) {
    case acNotNeeded:
        AuthStatus->setText("Без авторизации");
        break;
    case acValid:
        AuthStatus->setText("Данные верны");
        break;
    case acFailed:
        AuthStatus->setText("Ошибка авторизации");
        break;
    }
}

void TPlgFrm::btnApplyClick() {
    QString error;
    // A failed save is reported in a message box; the account is still handed to the plugin, and
    // the dialog closes.
    if (!SavePluginSettings(FName, Credentials(), &error))
        Dialogs().MessageBox(error, windowTitle(), TMsgIcon::Error, mbOK);
    if (IPluginHost* host = PluginHost())
        host->ApplySettings(FPlugin, Credentials());
    accept();
}

void TPlgFrm::ShowModalForm(int plugin, QWidget* parent) {
    // exec runs a nested event loop. When it returns, the form is destroyed, which clears the
    // QPointer of any check still running.
    TPlgFrm form(plugin, parent);
    form.exec();
}

} // namespace sonaris
