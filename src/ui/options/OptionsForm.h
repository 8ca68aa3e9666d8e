#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QStackedWidget;
class QToolButton;
class QTreeWidget;

namespace sonaris {

// The settings dialog: four pages chosen from a list at the left, filled from
// AppOptions when made and copied back on "Ok" or "Применить". The portable
// switch acts at once. Made each time it is opened.
class TOptionsFrm : public QDialog {
    Q_OBJECT

public:
    explicit TOptionsFrm(QWidget* parent = nullptr);

    // Every control from AppOptions; the template shows words for its placeholders.
    void FillControls();
    // Shows page n and marks its row in the page list.
    void SelectPage(int n);
    // Copies the controls into AppOptions; refuses (and changes nothing) when a
    // number box does not hold a number.
    bool ApplyControls();

    // Page list and pages.
    QListWidget* VirtualButtonTree2 = nullptr;
    QStackedWidget* PageControl1 = nullptr;

    // "Общие"
    QCheckBox* chkIconInTray = nullptr;
    QCheckBox* chkMinToTray = nullptr;
    QComboBox* cbbLimitThreads = nullptr;
    QLineEdit* edtDefaultPath = nullptr;
    QToolButton* btnDefaultPath = nullptr;
    QLineEdit* edtAudioPath = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QCheckBox* chkUsePopupSignal = nullptr;
    QCheckBox* chkUseAudioSignal = nullptr;
    QSlider* advSoundVolume = nullptr;
    QLabel* lblSoundVolume = nullptr;
    QPushButton* Button5 = nullptr;
    // "Музыка ВКонтакте"
    QCheckBox* chkSaveAudioPass = nullptr;
    QCheckBox* chkAutoBitrate = nullptr;
    QCheckBox* chkTagAudioFiles = nullptr;
    QComboBox* cbbNeedBitrate = nullptr;
    QComboBox* cbbBitrateFileCount = nullptr;
    QLineEdit* edtAudioFormat = nullptr;
    QLabel* lblAudioFormat = nullptr;
    // "Плагины"
    QTreeWidget* PluginsTree = nullptr;
    // "Соединение"
    QCheckBox* chkUseProxy = nullptr;
    QLineEdit* edtProxyHost = nullptr;
    QLineEdit* edtProxyPort = nullptr;
    // Bottom panel: "Ok", "Отмена", "Применить".
    QPushButton* Button3 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button1 = nullptr;

    void btnDefaultPathClick();
    void SpeedButton1Click();
    void advSoundVolumeChange();
    void edtAudioFormatChange();
    void Button5Click();
    void Button3Click();
    void Button1Click();
    void Button2Click();

private:
    void ShowPortableCaption();
    // The template the box stands for: the words turned back into placeholders,
    // or, while the box still shows what it was filled with, the template itself,
    // so a title word typed into the template literally survives an unchanged Ok.
    QString TemplateFromBox() const;

    bool FFilling = false;
    QString FFilledFormat;
    QString FFilledFormatText;
};

// The template with words for its placeholders, and back (words in any letter case).
QString TemplateToWords(const QString& format);
QString WordsToTemplate(const QString& text);

// Opens the options window modally at page n (0 "Общие", 1 "Музыка ВКонтакте")
// through the dialogs seam, then runs the opener's follow-up. Returns the
// modal result.
int ShowOptionsWindow(int page = 0);
// What the opener re-applies after the window: tray icon, thread-count menu,
// proxy of the site client. The main window sets it.
void SetOptionsFollowUp(std::function<void()> followUp);

// Registers the window under the form name "OptionsFrm" with the desktop dialogs.
void RegisterOptionsForm();

} // namespace sonaris
