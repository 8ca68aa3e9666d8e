/*
 * Shows a new version's change list in a fixed-size, modal, always-on-top window, and downloads
 * its installer on a TUpdateThread when "Скачать и Установить" is pressed. ShowVersion stores the
 * info and the installer path, fills the text and shows the window. btnDownloadClick replaces the
 * two buttons with "Отменить", shows the progress bar and starts the thread, whose callbacks reach
 * ShowProgress, DownloadDone or DownloadFailed. FThread is the shared state: each of those three
 * returns at once when it is null, and StopDownload clears it, so results that arrive after a
 * cancel or close are dropped.
 */
#include "ui/update/NewVersionFrm.h"

#include "core/Options.h"
#include "core/Shell.h"
#include "ui/controls/WidgetLook.h"
#include "ui/main/SiteLinks.h"
#include "update/UpdateThread.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>
#include <cmath>

namespace sonaris {
namespace {

// The text view's two styles: 0 "Normal text", 1 "Heading".
QTextCharFormat TextStyle(int style) {
    // Style 0 sets only the Tahoma family; style 1 adds 14-point bold black on top of it.
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("Tahoma")});
    if (style == 1) {
        format.setFontPointSize(14);
        format.setFontWeight(QFont::Bold);
        format.setForeground(Qt::black);
    }
    return format;
}

// The progress bar counts in steps of 10 000 bytes.
int ProgressUnits(std::int64_t bytes) {
    // Rounds to the nearest step: 34 999 bytes gives 3 and 35 001 gives 4. Dividing also keeps
    // sizes far above 2 GB within the int range that QProgressBar takes.
    return int(std::nearbyint(double(bytes) / 10000));
}

} // namespace

TNewVersionFrm::TNewVersionFrm(QWidget* parent) : QDialog(parent) {
    setObjectName("NewVersionFrm");
    setWindowTitle("Доступная новая версия");
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    setModal(true);

    RichView1 = new QTextBrowser(this);
    RichView1->setObjectName("RichView1");
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setTextVisible(false);
    // The progress bar and the status label stay hidden until a download starts.
    ProgressBar1->hide();
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setWordWrap(true);
    Label1->hide();

    lblSite = new QLabel(QStringLiteral("<a href=\"site\">Сайт Sonaris</a>"), this);
    lblSite->setObjectName("lblSite");
    // The link's href is never read: any activation opens HomePageUrl.
    connect(lblSite, &QLabel::linkActivated, this, [] { Shell().OpenUrl(HomePageUrl()); });
    btnDownload = new QPushButton("Скачать и Установить", this);
    btnDownload->setObjectName("btnDownload");
    btnDownload->setDefault(true);
    btnRemind = new QPushButton("Напомнить позже", this);
    btnRemind->setObjectName("btnRemind");
    btnCancel = new QPushButton("Отменить", this);
    btnCancel->setObjectName("btnCancel");
    // Cancel is shown only while downloading, in place of Download and Remind.
    btnCancel->hide();
    connect(btnDownload, &QPushButton::clicked, this, [this] { btnDownloadClick(); });
    connect(btnRemind, &QPushButton::clicked, this, [this] { btnRemindClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

    auto* bar = new QHBoxLayout;
    bar->addWidget(lblSite);
    bar->addStretch(1);
    bar->addWidget(btnDownload);
    bar->addWidget(btnRemind);
    bar->addWidget(btnCancel);
    auto* column = new QVBoxLayout(this);
    column->addWidget(RichView1, 1);
    column->addWidget(ProgressBar1);
    column->addWidget(Label1);
    column->addLayout(bar);
    setFixedSize(480, 360);
}

TNewVersionFrm::~TNewVersionFrm() {
    // A running download is cancelled and waited for before the window's widgets go away.
    StopDownload();
}

void TNewVersionFrm::ShowVersion(const TVersionInfo& info) {
    FInfo = info;
    // The installer path is the default folder joined with the package name derived from the
    // version.
    FInstallerPath = QDir(AppOptions().DefaultPath).filePath(InstallerFileName(info.Version));
    FillText();
    CentreOnParent(this);
    show();
    raise();
    activateWindow();
}

void TNewVersionFrm::FillText() {
    RichView1->clear();
    QTextCursor cursor(RichView1->document());
    QTextBlockFormat left;
    left.setAlignment(Qt::AlignLeft);
    bool first = true;
    // The first paragraph reuses the document's existing empty block and later ones open a new
    // block, so the text starts with no stray empty line.
    auto paragraph = [&](const QString& text, int style) {
        if (!first)
            cursor.insertBlock(left, TextStyle(style));
        cursor.setBlockFormat(left);
        cursor.setBlockCharFormat(TextStyle(style));
        cursor.insertText(text, TextStyle(style));
        first = false;
    };
    // The layout is an empty heading line, "Sonaris <version>" as a heading, another empty line,
    // then each change line in normal text.
    paragraph(QString(), 1);
    paragraph("Sonaris " + FInfo.Version, 1);
    paragraph(QString(), 1);
    for (const QString& line : FInfo.Changes)
        paragraph(line, 0);
    // Filling leaves the cursor at the end, so the view is moved back to the top.
    RichView1->moveCursor(QTextCursor::Start);
}

void TNewVersionFrm::btnRemindClick() {
    close();
}

void TNewVersionFrm::btnDownloadClick() {
    // A second click while a thread exists does nothing.
    if (FThread)
        return;
    btnDownload->hide();
    btnRemind->hide();
    btnCancel->show();
    // A 0..0 range shows a busy indicator until the first progress report gives a total.
    ProgressBar1->setRange(0, 0);
    ProgressBar1->show();
    Label1->clear();
    Label1->show();
    // The thread is given the folder of the installer path, not the full file path.
    auto* thread = new TUpdateThread(FInfo, QFileInfo(FInstallerPath).absolutePath(), AppOptions().UpdateKey);
    // The callbacks hold a QPointer, so a report that comes after the window is destroyed does
    // nothing.
    QPointer<TNewVersionFrm> self(this);
    thread->OnProgress = [self](const TUpdateProgress& p) {
        if (self)
            self->ShowProgress(p);
    };
    thread->OnDone = [self](const QString& path) {
        if (self)
            self->DownloadDone(path);
    };
    thread->OnFailed = [self](const QString& message) {
        if (self)
            self->DownloadFailed(message);
    };
    // FThread is set before start, so the very first callback already passes the null checks.
    FThread = thread;
    thread->start();
}

void TNewVersionFrm::btnCancelClick() {
    StopDownload();
    close();
}

void TNewVersionFrm::closeEvent(QCloseEvent* event) {
    // Closing the window while the installer comes stops it: nothing is opened behind the user's back.
    StopDownload();
    QDialog::closeEvent(event);
}

void TNewVersionFrm::StopDownload() {
    if (FThread) {
        FThread->Cancel();
        // The connection is broken at once; what is left is removing the partial file.
        FThread->wait(2000);
        FThread = nullptr;
    }
}

void TNewVersionFrm::ShowProgress(const TUpdateProgress& progress) {
    if (!FThread)
        return;
    // A Total of 0 gives a 0..0 range again, which keeps the bar busy.
    ProgressBar1->setRange(0, ProgressUnits(progress.Total));
    ProgressBar1->setValue(ProgressUnits(progress.Received));
    Label1->setText(progress.Status);
}

void TNewVersionFrm::DownloadDone(const QString& path) {
    if (!FThread)
        return;
    // FThread is cleared first, so the close below does not cancel a thread that has already
    // finished.
    FThread = nullptr;
    // If the installer cannot be opened, the window stays open and shows the saved file's path
    // with native separators.
    if (!Shell().OpenFile(path)) {
        Label1->setText(QStringLiteral("Установщик сохранён, но открыть его не удалось: %1")
                            .arg(QDir::toNativeSeparators(path)));
        return;
    }
    // The window closes before OnInstallerOpened runs.
    close();
    if (OnInstallerOpened)
        OnInstallerOpened();
}

void TNewVersionFrm::DownloadFailed(const QString& message) {
    if (!FThread)
        return;
    FThread = nullptr;
    Label1->setText(message);
}

} // namespace sonaris
