/*
 * The multi-search page: a text editor of song lines with tools and file commands, and a
 * two-column progress list beside it. Before a run the user edits lines or loads them from an M3U
 * file. StartRun takes a snapshot of the non-blank lines and the file plan, fills the progress
 * model with the same lines so that line i matches row i, and hides the editor. The worker then
 * reports line statuses and found tracks through this page. EndRun shows the done button, which
 * brings the editor back. FPlan is fixed at StartRun and is used by every AddFoundTrack until the
 * next run.
 */
#include "ui/multisearch/MultiSearchPage.h"

#include "core/AtomicSave.h"
#include "core/Dialogs.h"
#include "core/M3uPlaylist.h"
#include "core/Options.h"
#include "ui/controls/ListColumns.h"
#include "ui/controls/VirtualButtonTree.h"
#include "ui/main/SiteLinks.h"
#include "ui/multisearch/PlaylistModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace sonaris {
namespace {

const QString kPlaylistFilter = QStringLiteral("Playlist files (*.m3u *.m3u8)");
// The editor panel keeps this fixed width, and the progress list takes the rest.
constexpr int kEditorWidth = 434;
constexpr int kDoneButtonHeight = 36;

// The playlist's name from its file: the name without ".m3u" or ".m3u8".
QString NameOfPlaylistFile(const QString& path) {
    // The extension is matched without regard to case: "Rock.M3U8" gives "Rock".
    const QString name = QFileInfo(path).fileName();
    for (const QLatin1String ext : {QLatin1String(".m3u8"), QLatin1String(".m3u")})
        if (name.endsWith(ext, Qt::CaseInsensitive))
            return name.chopped(ext.size());
    // Any other name falls back to the part before the last dot: "a.b.txt" gives "a.b".
    return QFileInfo(path).completeBaseName();
}

void ShowError(QWidget* parent, const QString& text) {
    // The error box uses the title of the top-level window.
    Dialogs().MessageBox(text, parent->window()->windowTitle(), TMsgIcon::Error, mbOK);
}

} // namespace

TMultiSearchPage::TMultiSearchPage(QWidget* parent) : QWidget(parent) {
    // Must run first: PlaylistPanel has to exist before the layout below adds it.
    BuildEditor();

    vbtPlaylist = new TVirtualButtonTree(this);
    vbtPlaylist->setObjectName("vbtPlaylist");
    vbtPlaylist->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vbtPlaylist->setSelectionBehavior(QAbstractItemView::SelectRows);
    vbtPlaylist->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Column widths are set explicitly below instead of letting the last column stretch.
    vbtPlaylist->header()->setStretchLastSection(false);
    FModel = new TPlaylistModel(vbtPlaylist);
    vbtPlaylist->setModel(FModel);
    vbtPlaylist->setColumnWidth(0, 200);
    vbtPlaylist->setColumnWidth(1, 130);
    GiveSpareWidthTo(vbtPlaylist, 0);

    MultiDoneButton = new QPushButton("Готово. Нажмите чтобы вернуться к редактированию листа.", this);
    MultiDoneButton->setObjectName("MultiDoneButton");
    // Shown below the list, which gives up this strip for it.
    MultiDoneButton->setFixedHeight(kDoneButtonHeight);
    // Stays hidden until EndRun shows it.
    MultiDoneButton->hide();
    connect(MultiDoneButton, &QPushButton::clicked, this, [this] { MultiDoneButtonClick(); });

    auto* progress = new QVBoxLayout;
    progress->setSpacing(0);
    progress->addWidget(vbtPlaylist, 1);
    progress->addWidget(MultiDoneButton);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    // While PlaylistPanel is visible it sits left of the progress list; StartRun hides it so the
    // list gets the full width.
    layout->addWidget(PlaylistPanel);
    layout->addLayout(progress, 1);
}

void TMultiSearchPage::BuildEditor() {
    PlaylistPanel = new QWidget(this);
    PlaylistPanel->setObjectName("PlaylistPanel");
    PlaylistPanel->setFixedWidth(kEditorWidth);

    AdvGlowButton4 = new QPushButton("Удалить текст слева до пробела", PlaylistPanel);
    AdvGlowButton4->setObjectName("AdvGlowButton4");
    connect(AdvGlowButton4, &QPushButton::clicked, this, [this] { AdvGlowButton4Click(); });
    AdvGlowButton5 = new QPushButton("Добавить текст слева", PlaylistPanel);
    AdvGlowButton5->setObjectName("AdvGlowButton5");
    connect(AdvGlowButton5, &QPushButton::clicked, this, [this] { AdvGlowButton5Click(); });
    SpeedButton12 = new QToolButton(PlaylistPanel);
    SpeedButton12->setObjectName("SpeedButton12");
    SpeedButton12->setAutoRaise(true);
    SpeedButton12->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    SpeedButton12->setToolTip("Очистить результаты поиска");
    connect(SpeedButton12, &QToolButton::clicked, this, [this] { SpeedButton12Click(); });

    PlaylistRich = new QPlainTextEdit(PlaylistPanel);
    PlaylistRich->setObjectName("PlaylistRich");
    // Without wrapping, each query is shown on exactly one screen line.
    PlaylistRich->setLineWrapMode(QPlainTextEdit::NoWrap);
    PlaylistRich->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PlaylistRich->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    PlaylistRich->setContextMenuPolicy(Qt::CustomContextMenu);
    PopupCopyPaste = new QMenu(PlaylistRich);
    PopupCopyPaste->setObjectName("PopupCopyPaste");
    PopupCopyPaste->addAction("Вырезать", this, [this] { N16Click(); })->setObjectName("N16");
    PopupCopyPaste->addAction("Копировать", this, [this] { N14Click(); })->setObjectName("N14");
    PopupCopyPaste->addAction("Вставить", this, [this] { N15Click(); })->setObjectName("N15");
    connect(PlaylistRich, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupCopyPaste->popup(PlaylistRich->viewport()->mapToGlobal(pos)); });

    AdvGlowButton1 = new QPushButton("Открыть плейлист", PlaylistPanel);
    AdvGlowButton1->setObjectName("AdvGlowButton1");
    connect(AdvGlowButton1, &QPushButton::clicked, this, [this] { AdvGlowButton1Click(); });
    AdvGlowButton3 = new QPushButton("Сохранить плейлист", PlaylistPanel);
    AdvGlowButton3->setObjectName("AdvGlowButton3");
    connect(AdvGlowButton3, &QPushButton::clicked, this, [this] { AdvGlowButton3Click(); });
    PlaylistName = new QLineEdit(PlaylistPanel);
    PlaylistName->setObjectName("PlaylistName");
    PlaylistName->setPlaceholderText("Название плейлиста");
    CheckBoxNumMp3 = new QCheckBox("Нумеровать треки", PlaylistPanel);
    CheckBoxNumMp3->setObjectName("CheckBoxNumMp3");
    // Both options start checked and can be changed until a run starts.
    CheckBoxNumMp3->setChecked(true);
    CheckBoxm3u = new QCheckBox("Сформировать плейлист", PlaylistPanel);
    CheckBoxm3u->setObjectName("CheckBoxm3u");
    CheckBoxm3u->setChecked(true);
    LinkLabel1 = new QLabel("<a href=\"help\">Инструкция по мультипоиску</a>", PlaylistPanel);
    LinkLabel1->setObjectName("LinkLabel1");
    connect(LinkLabel1, &QLabel::linkActivated, this, [this] { LinkLabel1LinkClick(); });

    auto* tools = new QHBoxLayout;
    tools->addWidget(AdvGlowButton4);
    tools->addWidget(AdvGlowButton5);
    tools->addStretch();
    tools->addWidget(SpeedButton12);
    auto* files = new QHBoxLayout;
    files->addWidget(AdvGlowButton1);
    files->addWidget(AdvGlowButton3);
    files->addWidget(PlaylistName, 1);
    auto* options = new QHBoxLayout;
    options->addWidget(CheckBoxNumMp3);
    options->addWidget(CheckBoxm3u);
    options->addStretch();
    options->addWidget(LinkLabel1);
    auto* column = new QVBoxLayout(PlaylistPanel);
    column->setContentsMargins(0, 0, 4, 0);
    column->addLayout(tools);
    column->addWidget(PlaylistRich, 1);
    column->addLayout(files);
    column->addLayout(options);
}

QStringList TMultiSearchPage::Lines() const {
    const QString text = PlaylistRich->toPlainText();
    // Empty text gives no lines rather than one empty line. Blank lines in between are kept:
    // "a\n\nb" gives "a", "", "b".
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

void TMultiSearchPage::SetLines(const QStringList& lines) {
    PlaylistRich->setPlainText(lines.join(QLatin1Char('\n')));
}

QStringList TMultiSearchPage::Queries() const {
    QStringList queries;
    // Lines that are only spaces are dropped, but the lines that are kept are not trimmed.
    for (const QString& line : Lines())
        if (!line.trimmed().isEmpty())
            queries << line;
    return queries;
}

void TMultiSearchPage::FillList(const QStringList& lines, const QString& name) {
    SetLines(lines);
    PlaylistName->setText(name);
}

void TMultiSearchPage::AdvGlowButton1Click() {
    const QString path = Dialogs().OpenFile("Открыть плейлист", kPlaylistFilter, AppOptions().AudioPath);
    if (path.isEmpty())
        return;
    // The name is set and the editor cleared before the file is opened, so a failed open leaves an
    // empty editor with the new name.
    PlaylistName->setText(NameOfPlaylistFile(path));
    PlaylistRich->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowError(this, QStringLiteral("Не удалось открыть файл \"%1\": %2")
                            .arg(QDir::toNativeSeparators(path), file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    // The whole file is read at once and turned into lines by M3uTrackNames.
    SetLines(M3uTrackNames(bytes));
    // Checked after the lines are set, so whatever was read is still shown next to the error.
    if (file.error() != QFileDevice::NoError)
        ShowError(this, QStringLiteral("Не удалось прочитать файл \"%1\": %2")
                            .arg(QDir::toNativeSeparators(path), file.errorString()));
}

void TMultiSearchPage::AdvGlowButton3Click() {
    // The playlist name is offered as the default file name.
    QString path = Dialogs().SaveFile("Сохранить плейлист", kPlaylistFilter, PlaylistName->text());
    if (path.isEmpty())
        return;
    // Only a name with no suffix gets one: "mix" becomes "mix.m3u", while "mix.m3u8" and "mix.v2"
    // stay as they are.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".m3u");
    QString reason;
    // Only the non-blank editor lines are saved; on failure the reason comes back through the
    // pointer.
    if (!SaveFileAtomically(path, M3uBytes(EditorPlaylistLines(Queries())), &reason))
        ShowError(this, QStringLiteral("Не удалось сохранить плейлист \"%1\": %2")
                            .arg(QDir::toNativeSeparators(path), reason));
}

void TMultiSearchPage::AdvGlowButton4Click() {
    QStringList lines = Lines();
    for (QString& line : lines) {
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        // "01 Song" becomes "Song", and a line with no space is only trimmed. "  x y" has its
        // space at 0, so nothing is cut and it becomes "x y".
        line = (space < 0 ? line : line.mid(space)).trimmed();
    }
    SetLines(lines);
}

void TMultiSearchPage::AdvGlowButton5Click() {
    QString prefix;
    if (!Dialogs().InputBox("Добавить текст", "Текс будет добавлена слева от каждой сточки", prefix) ||
        prefix.isEmpty())
        return;
    QStringList lines = Lines();
    // An empty line stays empty: it would otherwise be searched for the prefix alone.
    for (QString& line : lines)
        if (!line.trimmed().isEmpty())
            line = prefix + QLatin1Char(' ') + line;
    SetLines(lines);
}

void TMultiSearchPage::SpeedButton12Click() {
    // Only the editor text is cleared; the progress list keeps its rows.
    PlaylistRich->clear();
}

void TMultiSearchPage::N14Click() {
    PlaylistRich->copy();
}

void TMultiSearchPage::N15Click() {
    PlaylistRich->paste();
}

void TMultiSearchPage::N16Click() {
    PlaylistRich->cut();
}

void TMultiSearchPage::LinkLabel1LinkClick() {
    // The home URL already ends in "/", so the help path is added with no separator.
    OpenUrl(HomePageUrl() + QStringLiteral("help/multisearch.html"));
}

void TMultiSearchPage::MultiDoneButtonClick() {
    // The progress list keeps the last run's rows and statuses until the next run.
    MultiDoneButton->hide();
    PlaylistPanel->show();
}

TMultiSearchJob TMultiSearchPage::StartRun() {
    // The trimmed name is written back so the field shows the same name the plan uses.
    PlaylistName->setText(PlaylistName->text().trimmed());
    FPlan = PlanMultiSearch(AppOptions().AudioPath, PlaylistName->text(), CheckBoxNumMp3->isChecked(),
                            CheckBoxm3u->isChecked());
    TMultiSearchJob job;
    job.Lines = Queries();
    // The job gets its own copy of the plan's paths, and FPlan keeps the plan for AddFoundTrack
    // calls during the run.
    job.Folder = FPlan.Folder;
    job.PlaylistPath = FPlan.PlaylistPath;
    job.UniquePlaylist = FPlan.UniquePlaylist;
    // The model gets the same query list as the job, so the worker's line number i updates row i.
    FModel->SetLines(job.Lines);
    // The options are locked while the run lasts, so they keep matching the plan built from them.
    CheckBoxNumMp3->setEnabled(false);
    CheckBoxm3u->setEnabled(false);
    MultiDoneButton->hide();
    PlaylistPanel->hide();
    return job;
}

void TMultiSearchPage::SetLineStatus(int line, const QString& status) {
    FModel->SetStatus(line, status);
}

std::optional<QString> TMultiSearchPage::AddFoundTrack(TVKAudio& track, int number) {
    // Each found track is queued against the plan fixed at StartRun, even if the name field
    // changes later.
    return QueueMultiSearchTrack(FPlan, track, number);
}

void TMultiSearchPage::EndRun(const TMultiSearchResult& result) {
    CheckBoxNumMp3->setEnabled(true);
    CheckBoxm3u->setEnabled(true);
    // The editor stays hidden until the user presses this button.
    MultiDoneButton->show();
    // Asked after the worker has gone on: it never waits while a message box is open.
    if (!result.Error.isEmpty())
        QTimer::singleShot(0, this, [this, error = result.Error] { ShowError(this, error); });
}

} // namespace sonaris
