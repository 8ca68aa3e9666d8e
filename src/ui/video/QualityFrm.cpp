/*
 * Builds the quality chooser from a fixed table of six buttons and shows only those whose format
 * condition matches the question's Format. A click ends the dialog with that button's Tag.
 */
#include "ui/video/QualityFrm.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sonaris {
namespace {

struct TQualityButton {
    const char* Caption;
    int Result;
    // 0 shows the button for every format; any other value shows it only when question.Format
    // equals it.
    int OnlyForFormat; // 0: always shown
};

constexpr TQualityButton kButtons[6] = {
    {"Нормальное качество (FLV)", 11, 0}, {"Высокое качество (FLV)", 12, 35},
    {"Высокое качество (MP4)", 13, 0},    {"HD качество (720p)", 14, 22},
    {"HD качество (1080p)", 15, 37},      {"На телефон (3GP)", 16, 0},
};

// Formats 22, 35 and 37 each reveal exactly one extra button, so the window needs one more row.
bool HasOwnButton(int format) {
    return format == 22 || format == 35 || format == 37;
}

} // namespace

TUTFmt::TUTFmt(const TVideoQualityQuestion& question, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName("UTFmt");
    setWindowTitle(question.Caption);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    // The three unconditional buttons fit in 162 px. One extra button adds 36 px: format 22 shows
    // 11, 13, 14 and 16 in 198 px.
    setFixedSize(177, HasOwnButton(question.Format) ? 198 : 162);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(4);
    Label1 = new QLabel(QStringLiteral("Выберите качество:"), this);
    Label1->setObjectName("Label1");
    layout->addWidget(Label1);
    for (int i = 0; i < 6; ++i) {
        const TQualityButton& b = kButtons[i];
        auto* button = new QPushButton(QString::fromUtf8(b.Caption), this);
        button->setObjectName(QStringLiteral("AdvGlowButton%1").arg(i));
        // The result is stored on the button and read back in AdvGlowButton0Click.
        button->setProperty("Tag", b.Result);
        button->setVisible(b.OnlyForFormat == 0 || b.OnlyForFormat == question.Format);
        // Auto-default is off, so Enter does not pick whichever quality has focus.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, button] { AdvGlowButton0Click(button); });
        layout->addWidget(button);
        Buttons[size_t(i)] = button;
    }
    layout->addStretch();
    // The dialog is centred on the parent's geometry; without a parent, Qt places it.
    if (parent)
        move(parent->geometry().center() - rect().center());
}

void TUTFmt::AdvGlowButton0Click(QPushButton* button) {
    // done() makes exec() return the button's result, 11 to 16.
    done(button->property("Tag").toInt());
}

} // namespace sonaris
