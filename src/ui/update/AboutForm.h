#pragma once

#include <QDialog>
#include <QString>

class QPushButton;

namespace sonaris {

// The addresses the About window links to.
QString OnlineManualUrl();
QString CommunityPageUrl();
QString ForumUrl();

// "About Sonaris 3.22a": the program's icon and version, the four links of
// "Дополнительная информация:", the home page address and "OK". Every link
// opens with the desktop's default handler.
class TAboutForm final : public QDialog {
    Q_OBJECT
public:
    explicit TAboutForm(QWidget* parent);

    // Centred on the main window, "OK" focused.
    void ShowForm();

private:
    QPushButton* btnOK = nullptr;
};

} // namespace sonaris
