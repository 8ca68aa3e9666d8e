#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;

namespace sonaris {

class TVirtualButtonTree;

// "Добавьте ссылку на закачку": one link in the edit box, or several found on
// the clipboard offered with check boxes and the plugin that would take each.
// "Начать закачку" queues the ticked links and the edit box's link.
class TNewDLFrm : public QDialog {
    Q_OBJECT
public:
    explicit TNewDLFrm(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    TVirtualButtonTree* VirtualButtonTree1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    // Fills the window from the clipboard's text (FormShow).
    void FormShow();
    // Fills it from a text as if it were on the clipboard.
    void ShowLinksOf(const QString& text);
    void Button1Click();
    void VirtualButtonTree1DblClick();

private:
    QStandardItemModel* FRows = nullptr;
};

// Registers the window as "NewDLFrm", which "Добавить Закачку" opens.
void RegisterNewDLFrm();

} // namespace sonaris
