#pragma once

#include "core/Dialogs.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace sonaris {

// The choice among a track's uploads when the bitrate cannot be chosen
// automatically: one item per distinct "bitrate [time] size" text, sorted as
// text. The desktop dialogs show it for TDialogs::ChooseFile; accepting
// answers the chosen file's index.
class TFormBitrate : public QDialog {
    Q_OBJECT

public:
    explicit TFormBitrate(const TBitrateQuestion& question, QWidget* parent = nullptr);

    QLabel* lblQuestionNumber = nullptr; // "Трек 1 из 3" when several wait
    QLabel* Label1 = nullptr;
    QComboBox* ComboBox1 = nullptr;        // items carry the file's index in the track
    QCheckBox* CheckBox1 = nullptr;        // "Выбирать автоматически"
    QToolButton* AdvGlowButton9 = nullptr; // "Настройки битрейта"
    QPushButton* Button2 = nullptr;        // "Принять"
    QPushButton* Button3 = nullptr;        // "Отмена"

    // Index in the track's files of the selected item, -1 for none.
    int SelectedFileIndex() const;

    void CheckBox1Click();
    void AdvGlowButton9Click();

private:
    void FillVariants(const TBitrateQuestion& question);
};

} // namespace sonaris
