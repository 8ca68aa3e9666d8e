#pragma once

#include "plugins/PluginHost.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace sonaris {

// "Настройки плагина": the account of one plugin. "Проверить" asks the
// plugin whether the account works (off the window thread: the plugin goes to
// its site); "Применить" saves the account and hands it to the plugin.
class TPlgFrm : public QDialog {
    Q_OBJECT
public:
    TPlgFrm(int plugin, QWidget* parent = nullptr);

    QLabel* Image1 = nullptr;
    QLabel* PluginName = nullptr;
    QLineEdit* EditLogin = nullptr;
    QLineEdit* EditPass = nullptr;
    QLabel* AuthStatus = nullptr;
    QPushButton* btnCheck = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnApply = nullptr;

    void btnCheckClick();
    void btnApplyClick();
    // The answer of a check, on the window thread.
    void ShowCheck(TAccountCheck answer);

    // The window of one plugin, modal.
    static void ShowModalForm(int plugin, QWidget* parent);

private:
    TPluginCredentials Credentials() const;
    int FPlugin;
    QString FName;
};

} // namespace sonaris
