/*
 * Builds the window that asks which of a track's files to take. Each probed variant text is paired
 * with its file index, the pairs are sorted by text, and they fill the combo box with the index as
 * item data. The accept button is enabled only while an item is selected, and SelectedFileIndex
 * reads the data of the current item. The checkbox writes AutoBitrate to the options when clicked,
 * and the gear button calls ShowOptionsWindow(1).
 */
#include "ui/bitrate/BitrateForm.h"

#include "core/Options.h"
#include "ui/options/OptionsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

namespace sonaris {

namespace {

// A small gear for the settings button.
QIcon GearIcon() {
    // Drawn at run time: eight teeth, each a rectangle rotated 45 degrees from the last around the
    // centre, under a filled disc with a white hub.
    QPixmap p(20, 20);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.translate(10, 10);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(80, 100, 130));
    for (int i = 0; i < 8; ++i) {
        g.drawRect(QRectF(-1.8, -9, 3.6, 5));
        g.rotate(45);
    }
    g.drawEllipse(QPointF(0, 0), 6.5, 6.5);
    g.setBrush(Qt::white);
    g.drawEllipse(QPointF(0, 0), 2.8, 2.8);
    return QIcon(p);
}

} // namespace

TFormBitrate::TFormBitrate(const TBitrateQuestion& question, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName("FormBitrate");
    setWindowTitle(question.Caption);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    // Several tracks waiting for a choice: which one of them this is.
    lblQuestionNumber =
        new QLabel(QStringLiteral("Трек %1 из %2").arg(question.Number).arg(question.Count), this);
    lblQuestionNumber->setObjectName("lblQuestionNumber");
    // Hidden when there is only one question, so "Трек 1 из 1" is never shown.
    lblQuestionNumber->setVisible(question.Count > 1);
    Label1 = new QLabel("Битрейт [время] размер:", this);
    Label1->setObjectName("Label1");
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->setMinimumWidth(220);
    CheckBox1 = new QCheckBox("Выбирать автоматически", this);
    CheckBox1->setObjectName("CheckBox1");
    // Starts unchecked every time rather than from AutoBitrate.
    CheckBox1->setChecked(false);
    AdvGlowButton9 = new QToolButton(this);
    AdvGlowButton9->setObjectName("AdvGlowButton9");
    AdvGlowButton9->setToolTip("Настройки битрейта");
    AdvGlowButton9->setIcon(GearIcon());
    AdvGlowButton9->setAutoRaise(true);
    Button2 = new QPushButton("Принять", this);
    Button2->setObjectName("Button2");
    Button2->setDefault(true);
    Button3 = new QPushButton("Отмена", this);
    Button3->setObjectName("Button3");

    auto* layout = new QGridLayout(this);
    layout->addWidget(lblQuestionNumber, 0, 0, 1, 2);
    layout->addWidget(Label1, 1, 0, 1, 2);
    layout->addWidget(ComboBox1, 2, 0);
    layout->addWidget(AdvGlowButton9, 2, 1);
    layout->addWidget(CheckBox1, 3, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);
    layout->addLayout(buttons, 4, 0, 1, 2);

    FillVariants(question);
    // Accepting needs a chosen file; with none preselected the user picks one first.
    Button2->setEnabled(ComboBox1->currentIndex() >= 0);
    // currentIndexChanged reports -1 when the selection is cleared, which disables the button
    // again.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this,
            [this](int index) { Button2->setEnabled(index >= 0); });

    connect(CheckBox1, &QCheckBox::clicked, this, &TFormBitrate::CheckBox1Click);
    connect(AdvGlowButton9, &QToolButton::clicked, this, &TFormBitrate::AdvGlowButton9Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormBitrate::FillVariants(const TBitrateQuestion& question) {
    std::vector<std::pair<QString, int>> items;
    // Pairs only as many entries as both lists hold, e.g. 3 texts and 2 files give 2 items; the
    // extra entries are dropped.
    for (size_t i = 0; i < size_t(question.Variants.size()) && i < question.VariantFiles.size(); ++i)
        items.emplace_back(question.Variants[qsizetype(i)], question.VariantFiles[i]);
    // Nothing could be probed: one empty item still offers the first file.
    if (items.empty())
        items.emplace_back(QString(), 0);
    // stable_sort keeps equal texts in their file order, and the comparison follows the user's
    // locale rather than code points.
    std::stable_sort(items.begin(), items.end(),
                     [](const auto& a, const auto& b) { return a.first.localeAwareCompare(b.first) < 0; });
    for (const auto& [text, file] : items)
        ComboBox1->addItem(text, file);
    const int preselected = question.PreselectedFile;
    // A negative preselection leaves nothing selected, and so does a file index that matches no
    // item, since findData answers -1. For example, PreselectedFile 2 selects the item whose data
    // is 2, wherever sorting put it.
    ComboBox1->setCurrentIndex(preselected < 0 ? -1 : ComboBox1->findData(preselected));
}

int TFormBitrate::SelectedFileIndex() const {
    // Answers the file index stored at fill time rather than the row, because sorting reordered
    // the rows.
    return ComboBox1->currentIndex() < 0 ? -1 : ComboBox1->currentData().toInt();
}

void TFormBitrate::CheckBox1Click() {
    // Written as soon as the box is clicked, so the setting holds even if the window is then
    // cancelled.
    AppOptions().AutoBitrate = CheckBox1->isChecked();
}

void TFormBitrate::AdvGlowButton9Click() {
    ShowOptionsWindow(1);
}

} // namespace sonaris
