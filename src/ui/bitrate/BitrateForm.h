#pragma once

#include <QDialog>
#include <QVariantMap>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace sonaris {

// The choice among a track's uploads when the bitrate cannot be chosen
// automatically: one item per distinct "bitrate [time] size" text, sorted as
// text. The engine hands in "Caption", "Variants", "VariantFiles" and
// "PreselectedFile"; accepting answers "File", the chosen file's index, which
// the engine applies to the track's waiting task.
class TFormBitrate : public QDialog {
    Q_OBJECT

public:
    explicit TFormBitrate(const QVariantMap& data, QWidget* parent = nullptr);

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
    void FillVariants(const QVariantMap& data);
};

// Registers the window under the form name "FormBitrate" with the desktop dialogs.
void RegisterBitrateForm();

} // namespace sonaris
