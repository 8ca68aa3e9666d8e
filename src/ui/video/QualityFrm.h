#pragma once

#include "core/Dialogs.h"

#include <QDialog>
#include <array>

class QLabel;
class QPushButton;

namespace sonaris {

// The video quality chooser: one button per quality the format offers; a
// click closes the window with that button's result (11 to 16), closing it
// otherwise gives mrCancel.
class TUTFmt : public QDialog {
    Q_OBJECT

public:
    explicit TUTFmt(const TVideoQualityQuestion& question, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    // AdvGlowButton0 to AdvGlowButton5; each one's result is its "Tag" property.
    std::array<QPushButton*, 6> Buttons{};

    void AdvGlowButton0Click(QPushButton* button);
};

} // namespace sonaris
