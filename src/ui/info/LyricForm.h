#pragma once

#include <QWidget>

class QPushButton;
class QTextEdit;

namespace sonaris {

class TInfoFrm;

// The words of one song, with buttons for its artist, for listening and for
// similar tracks.
class TLyricFrm : public QWidget {
public:
    TLyricFrm(TInfoFrm* hub, const QString& artist, const QString& title, const QString& text,
              QWidget* parent = nullptr);

    QPushButton* AdvGlowButton1 = nullptr;
    QPushButton* AdvGlowButton2 = nullptr;
    QPushButton* AdvGlowButton3 = nullptr;
    QTextEdit* RichEdit1 = nullptr;
};

} // namespace sonaris
