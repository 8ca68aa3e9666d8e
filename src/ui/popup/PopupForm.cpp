/*
 * Builds the notification popups: a frameless tool window with an optional plugin icon, rich text
 * and two buttons, and each Show function hides the button it does not need. Two file-wide
 * counters place the popups. Each popup takes the next stack place when it is built, but gives
 * back only its open count when destroyed, so places are not reused until every popup has closed.
 * A timer or a button calls close, and WA_DeleteOnClose turns that into deletion.
 */
#include "ui/popup/PopupForm.h"

#include "core/FileHelpers.h"
#include "core/Options.h"
#include "core/Shell.h"
#include "downloads/AddLinks.h"
#include "downloads/DLInfo.h"
#include "downloads/SafePath.h"
#include "playback/SignalSound.h"
#include "plugins/PluginHost.h"
#include "ui/downloads/DownloadImages.h"
#include "ui/plugins/PluginImages.h"
#include "ui/video/VideoPageQueue.h"
#include "video/VideoLinks.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

namespace sonaris {

namespace {

int GOpenPopupCount = 0;
// Counts the places handed out since the stack was last empty; it is not lowered when a single
// popup closes. Example: with places 1, 2 and 3 open, closing 1 and opening another gives place 4.
int GPopupStackCount = 0;

constexpr int kHeight = 54;
constexpr int kWidth = 248;
constexpr int kBorder = 1;

QFont Tahoma(int pixels, bool bold = false) {
    QFont font("Tahoma");
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QString Escaped(const QString& text) {
    return text.toHtmlEscaped();
}

} // namespace

TPopupFrm::TPopupFrm() : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("PopupFrm");
    setAttribute(Qt::WA_DeleteOnClose);
    // The popup appears without taking focus from the window the user is in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setStyleSheet("#PopupFrm { background: #fdfdfd; border: 1px solid #7a9cc4; }");
    setAttribute(Qt::WA_StyledBackground);
    ++GOpenPopupCount;
    FStackPlace = ++GPopupStackCount;

    RichView1 = new QLabel(this);
    RichView1->setObjectName("RichView1");
    RichView1->setFixedWidth(58);
    RichView1->setAlignment(Qt::AlignCenter);
    RichView1->setCursor(Qt::PointingHandCursor);

    RVfade = new QLabel(this);
    RVfade->setObjectName("RVfade");
    RVfade->setTextFormat(Qt::RichText);
    RVfade->setFont(Tahoma(13));
    RVfade->setIndent(6);
    RVfade->setStyleSheet(
        "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e6f0fb);");

    auto button = [this](QToolButton*& b, const char* name, int image) {
        b = new QToolButton(this);
        b->setObjectName(name);
        b->setText("Скачать");
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        b->setFixedSize(kHeight, kHeight);
        b->setIconSize(QSize(32, 32));
        // Icon 1 of the download bar goes on the play button and icon 0 on the download button;
        // the text stays hidden because only the icon is shown.
        b->setIcon(DownloadBarIcon(image));
        b->setFont(Tahoma(13));
        b->setAutoRaise(true);
    };
    button(PlayBtn, "PlayBtn", 1);
    button(DwnldBtn, "DwnldBtn", 0);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kBorder, kBorder, kBorder, kBorder);
    layout->setSpacing(0);
    layout->addWidget(RichView1);
    layout->addWidget(RVfade, 1);
    layout->addWidget(PlayBtn);
    layout->addWidget(DwnldBtn);

    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TPopupFrm::Timer1Timer);
    connect(PlayBtn, &QToolButton::clicked, this, &TPopupFrm::PlayBtnClick);
    connect(DwnldBtn, &QToolButton::clicked, this, &TPopupFrm::DwnldBtnClick);

    // The default size is 250 by 56: the content plus a one-pixel border on each side.
    resize(kWidth + 2 * kBorder, kHeight + 2 * kBorder);
    Place();
}

TPopupFrm::~TPopupFrm() {
    // The stack starts again at the bottom only when the last popup is gone.
    if (--GOpenPopupCount == 0)
        GPopupStackCount = 0;
}

int TPopupFrm::OpenPopupCount() {
    return GOpenPopupCount;
}

int TPopupFrm::PopupStackCount() {
    return GPopupStackCount;
}

void TPopupFrm::Place() {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // Place 1 sits on the bottom edge, and place n is n window heights up. Example: a height of 56
    // at place 3 puts the top 168 pixels above the bottom of the work area.
    move(area.x() + area.width() - width(), area.y() + area.height() - height() * FStackPlace);
}

void TPopupFrm::PlayBtnClick() {
    Shell().OpenFile(FinishedPath);
    close();
}

void TPopupFrm::DwnldBtnClick() {
    // A video page is not the file: its file is queued once the page is read.
    if (IsVideoPageLink(OfferedLink)) {
        // The application is the callback's context because the popup deletes itself right away;
        // the signal sounds only once the page has been queued.
        QueueVideoPage(OfferedLink, QCoreApplication::instance(), [] { PlaySignal(sgLinkAdded); });
        close();
        return;
    }
    QueueLink(OfferedLink);
    PlaySignal(sgLinkAdded);
    close();
}

void TPopupFrm::Timer1Timer() {
    close();
}

TPopupFrm* ShowDownloadedPopup(const QString& path, int lifeMs) {
    if (!AppOptions().UsePopupSignal)
        return nullptr;
    auto* popup = new TPopupFrm;
    popup->DwnldBtn->hide();
    popup->RichView1->hide();
    popup->FinishedPath = path;

    const QString heading = QStringLiteral("Файл закачан:");
    const QString name = QFileInfo(path).fileName();
    // Both labels use the same 13-pixel Tahoma, so the button's font can measure the text; the
    // extra 100 pixels leave room for the play button and margins.
    const QFontMetrics metrics(popup->DwnldBtn->font());
    const int textWidth = qMax(metrics.horizontalAdvance(heading), metrics.horizontalAdvance(name));
    popup->resize(textWidth + 100, popup->height());
    popup->Place();

    // The text is escaped because RVfade shows rich text, so a name containing < or & appears as
    // written.
    popup->RVfade->setText(QStringLiteral("<b>%1</b><br>%2").arg(Escaped(heading), Escaped(name)));
    popup->Timer1->setInterval(lifeMs);
    popup->Timer1->start();
    popup->show();
    return popup;
}

TPopupFrm* ShowLinkPopup(const QString& link, int lifeMs) {
    if (!AppOptions().UsePopupSignal)
        return nullptr;
    auto* popup = new TPopupFrm;
    popup->PlayBtn->hide();
    popup->OfferedLink = link;

    // Wide enough for the whole link beside the icon and the button.
    const int chrome = popup->width() - (kWidth - 58 - kHeight);
    popup->resize(QFontMetrics(popup->RVfade->font()).horizontalAdvance(link) + chrome + 8, popup->height());
    // Placed again because the width changed, and x is worked out from the width.
    popup->Place();

    // FindPlugin gives a negative index when no plugin takes the link, and then the icon column is
    // hidden.
    const int plugin = FindPlugin(link);
    if (plugin >= 0)
        popup->RichView1->setPixmap(PluginLargeImages().Image(PluginHost()->ImageIndex(plugin)));
    else
        popup->RichView1->hide();

    popup->RVfade->setText(Escaped(link));
    popup->Timer1->setInterval(lifeMs);
    popup->Timer1->start();
    popup->show();
    return popup;
}

} // namespace sonaris
