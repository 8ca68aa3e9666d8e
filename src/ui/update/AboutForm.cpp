/*
 * Builds the About dialog: a heading with the program icon, a white panel of links to the manual,
 * the community page, the forum and the site, and an OK button. The three URL functions build the
 * addresses from HomePageUrl and the hkVKSite root. Each link label opens its address through
 * Shell.
 */
#include "ui/update/AboutForm.h"

#include "core/ServiceHosts.h"
#include "core/Shell.h"
#include "ui/controls/Pictures.h"
#include "ui/controls/WidgetLook.h"
#include "ui/main/SiteLinks.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sonaris {
namespace {

// A link label that hands its address to the desktop.
QLabel* LinkLabel(QWidget* parent, const QString& name, const QString& caption, const QString& url) {
    auto* label = new QLabel(
        QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), caption.toHtmlEscaped()), parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::RichText);
    // The label's HTML holds escaped text, but a click opens the captured, unescaped url and
    // ignores the href passed with the signal.
    QObject::connect(label, &QLabel::linkActivated, label, [url] { Shell().OpenUrl(url); });
    return label;
}

} // namespace

QString OnlineManualUrl() {
    return HomePageUrl() + QStringLiteral("help/");
}

QString CommunityPageUrl() {
    // A fixed path under the root that ServiceHosts gives for hkVKSite.
    return ServiceHosts().Root(hkVKSite) + QStringLiteral("/club_sonaris");
}

QString ForumUrl() {
    return HomePageUrl() + QStringLiteral("forum/");
}

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
    setObjectName("FormAbout");
    setWindowTitle("About Sonaris 3.22a");
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    auto* icon = new QLabel(this);
    icon->setObjectName("Image1");
    icon->setPixmap(AppIcon().pixmap(48, 48));
    auto* version = new QLabel("Sonaris 3.22a", this);
    version->setObjectName("Label1");
    version->setAlignment(Qt::AlignCenter);
    QFont large = version->font();
    large.setPointSize(16);
    large.setBold(true);
    version->setFont(large);
    auto* head = new QHBoxLayout;
    head->addWidget(icon);
    head->addWidget(version, 1);

    auto* panel = new QFrame(this);
    panel->setObjectName("Panel1");
    panel->setFrameShape(QFrame::StyledPanel);
    // autoFillBackground makes the frame paint its palette's Window colour, which is set to white
    // below.
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    auto* links = new QVBoxLayout(panel);
    auto* more = new QLabel("Дополнительная информация:", panel);
    more->setObjectName("Label2");
    links->addWidget(more);
    links->addWidget(LinkLabel(panel, "lblManual", "Онлайн руководство", OnlineManualUrl()));
    links->addWidget(LinkLabel(panel, "lblCommunity", "Группа ВКонтакте", CommunityPageUrl()));
    links->addWidget(LinkLabel(panel, "lblForum", "Форум Sonaris", ForumUrl()));
    links->addWidget(LinkLabel(panel, "lblSite", "Сайт Sonaris", HomePageUrl()));

    btnOK = new QPushButton("OK", this);
    btnOK->setObjectName("btnOK");
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    // The home page address serves as both the caption and the target.
    bottom->addWidget(LinkLabel(this, "lblAddress", HomePageUrl(), HomePageUrl()));
    bottom->addStretch(1);
    bottom->addWidget(btnOK);

    auto* column = new QVBoxLayout(this);
    column->addLayout(head);
    column->addWidget(panel, 1);
    column->addLayout(bottom);
}

void TAboutForm::ShowForm() {
    // The dialog is sized to its layout before it is centred, so the centring works from the final
    // size.
    adjustSize();
    CentreOnParent(this);
    show();
    // The dialog is brought to the front and activated, with focus on OK, so that Enter or Space
    // closes it.
    raise();
    activateWindow();
    btnOK->setFocus();
}

} // namespace sonaris
