#pragma once

#include <QWidget>

class QLabel;
class QTimer;
class QToolButton;

namespace sonaris {

// A small frameless notification in the bottom-right corner of the work area.
// Several stack upwards; the stack starts again at the bottom only once every
// open popup has closed. A popup deletes itself when its timer fires or one of
// its buttons is clicked.
class TPopupFrm : public QWidget {
    Q_OBJECT

public:
    TPopupFrm();
    ~TPopupFrm() override;

    // Popups open now, and places used in the stack.
    static int OpenPopupCount();
    static int PopupStackCount();

    // The link offered by a link popup, the file of a finished-file popup.
    QString OfferedLink;
    QString FinishedPath;

    QLabel* RichView1 = nullptr;     // the plugin's icon (link popup)
    QLabel* RVfade = nullptr;        // the text
    QToolButton* PlayBtn = nullptr;  // opens the file (finished-file popup)
    QToolButton* DwnldBtn = nullptr; // queues the link (link popup)
    QTimer* Timer1 = nullptr;

    // Bottom-right of the work area, one window height per place in the stack.
    void Place();

    void PlayBtnClick();
    void DwnldBtnClick();
    void Timer1Timer();

private:
    int FStackPlace = 0;
};

// "Файл закачан:" with the file name; nothing while UsePopupSignal is off.
TPopupFrm* ShowDownloadedPopup(const QString& path, int lifeMs);
// The copied link with the icon of the plugin that takes it; nothing while
// UsePopupSignal is off.
TPopupFrm* ShowLinkPopup(const QString& link, int lifeMs);

} // namespace sonaris
