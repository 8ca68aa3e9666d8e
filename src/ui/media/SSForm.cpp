/*
 * A fixed-size dialog with six command buttons that start a search of an audio or video list
 * through the runSearch callback. Each button is built from one table row and connected to a
 * member handler. Most handlers go through RunAndClose, which only runs the search and closes the
 * dialog when it has a non-empty address. ShowModalForm reports mrOk only when a command closed
 * the dialog.
 */
#include "ui/media/SSForm.h"

#include "core/Dialogs.h"
#include "core/Options.h"
#include "ui/controls/Pictures.h"
#include "ui/controls/WidgetLook.h"
#include "ui/main/SiteLinks.h"
#include "ui/media/MediaCommands.h"
#include "vk/VKApi.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace sonaris {

TFormSS::TFormSS(QWidget* parent, std::function<void(const QString&)> runSearch)
    : QDialog(parent), FRunSearch(std::move(runSearch)) {
    setObjectName("FormSS");
    setWindowTitle("Медиа ВКонтакте");
    SetBackground(this, Qt::white);

    // Each row gives a button's object name, caption, image index and the member that handles its
    // click.
    struct TCommand {
        const char* Name;
        const char* Caption;
        int Image;
        void (TFormSS::*Handler)();
    };
    // The order of the rows decides the grid: the three audio commands fill row 0 and the video
    // commands fill row 1.
    const TCommand commands[] = {
        {"SpeedButton1", "Мои Аудио", 5, &TFormSS::SpeedButton1Click},
        {"SpeedButton2", "Аудио Друзей", 5, &TFormSS::SpeedButton2Click},
        {"SpeedButton3", "Аудио по ID", 5, &TFormSS::SpeedButton3Click},
        {"SpeedButton4", "Мои Видео", 2, &TFormSS::SpeedButton4Click},
        {"SpeedButton5", "Видео Друзей", 2, &TFormSS::SpeedButton5Click},
        {"SpeedButton6", "Видео по ID", 2, &TFormSS::SpeedButton6Click},
    };
    auto* grid = new QGridLayout;
    int i = 0;
    for (const TCommand& c : commands) {
        auto* button = new QToolButton(this);
        button->setObjectName(c.Name);
        button->setText(c.Caption);
        // The mode image is scaled to 32 by 32 to match the icon size set below.
        button->setIcon(QIcon(ModeImages().Image(c.Image).scaled(32, 32)));
        button->setIconSize(QSize(32, 32));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        button->setMinimumSize(96, 64);
        connect(button, &QToolButton::clicked, this, c.Handler);
        // Placement is i / 3 and i % 3: i = 4 ("Видео Друзей") goes to row 1, column 1.
        grid->addWidget(button, i / 3, i % 3);
        ++i;
    }

    auto* link = new QLabel("Если не работает - <a href=\"support\">сообщите нам</a>", this);
    link->setObjectName("LinkLabel1");
    link->setTextFormat(Qt::RichText);
    // The href value is not read; any click on the link opens the support page.
    connect(link, &QLabel::linkActivated, this, [] { OpenUrl(SupportPageUrl()); });

    auto* banner = new QLabel(this);
    banner->setPixmap(Banner(330, "Медиа ВКонтакте"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 8);
    root->addWidget(banner);
    root->addLayout(grid);
    root->addWidget(link, 0, Qt::AlignHCenter);
    // The dialog takes the size of its contents, so the user cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormSS::showEvent(QShowEvent* event) {
    CentreOnParent(this);
    QDialog::showEvent(event);
}

void TFormSS::RunAndClose(const QString& address) {
    // An empty address, from a cancelled choice, leaves the dialog open so the user can pick
    // another command.
    if (address.isEmpty())
        return;
    FRunSearch(address);
    accept();
}

void TFormSS::SpeedButton1Click() {
    // Closes the dialog first and then runs the search, without the empty-address check that
    // RunAndClose makes.
    accept();
    FRunSearch(TVKApi::OwnAudioAddress());
}

void TFormSS::SpeedButton2Click() {
    RunAndClose(AskFriendListAddress(false));
}

void TFormSS::SpeedButton3Click() {
    RunAndClose(AskIdListAddress(false));
}

void TFormSS::SpeedButton4Click() {
    RunAndClose(TVKApi::OwnVideoAddress());
}

void TFormSS::SpeedButton5Click() {
    RunAndClose(AskFriendListAddress(true));
}

void TFormSS::SpeedButton6Click() {
    RunAndClose(AskIdListAddress(true));
}

int TFormSS::ShowModalForm(QWidget* parent, const std::function<void(const QString&)>& runSearch) {
    TFormSS form(parent, runSearch);
    // Only accept, called after a search started, gives mrOk; closing the window gives mrCancel.
    return form.exec() == QDialog::Accepted ? mrOk : mrCancel;
}

} // namespace sonaris
