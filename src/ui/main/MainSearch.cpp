/*
 * Runs the main window's search strip: it builds the query box, the mode button and the buttons
 * beside them, switches between the modes in kModes, and sends a query either to the mode's
 * searcher or, when it holds an address, to the pasted-address handling. SetSearchButtonMode keeps
 * FSearchMode, the button caption and the result page in step, and SearchButtonClick is the one
 * entry for both the button and Enter. The before-search and after-search handlers and the stop
 * button share FSearchStopped and swap the search and stop buttons. SetResultsVisible, the toggle
 * button and the options action decide when the result panel and its splitter share are shown.
 */
#include "ui/main/MainForm.h"

#include "core/Dialogs.h"
#include "core/Errors.h"
#include "core/FileHelpers.h"
#include "core/Options.h"
#include "core/ResourcePath.h"
#include "core/ServiceHosts.h"
#include "core/TextCutting.h"
#include "core/WebEncoders.h"
#include "downloads/DLInfo.h"
#include "downloads/SafePath.h"
#include "ui/controls/EnterKey.h"
#include "ui/main/AudioTreeModel.h"
#include "ui/main/SearchHistory.h"
#include "ui/options/OptionsForm.h"
#include "ui/video/VideoPageQueue.h"
#include "video/VKVideoThread.h"
#include "video/VideoFile.h"
#include "video/VideoLinks.h"
#include "vk/VKApi.h"

#include <QComboBox>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace sonaris {
namespace {

// Look of one search mode, indexed by the mode number, so kModes must list the modes in their enum
// order.
struct TModeLook {
    const char* Caption;
    int Width;
    // Several video sites share page 1, so switching between them keeps one video list.
    int Page; // index in ResultPanel: 0 music, 1 video, 2 multi-search, 3 catalogue
    // SearchText->show() and hide() in youtuberu1Click and N8Click follow the same split: only the
    // two modes marked false here hide the box.
    bool QueryBox;
};

constexpr TModeLook kModes[kSearchModeCount] = {
    {"Поиск музыки", 96, 0, true},         {"Видео ВКонтакте", 112, 1, true}, {"Видео YouTube", 104, 1, true},
    {"Видео RuTube", 104, 1, true},        {"Видео RedTube", 104, 1, true},   {"Видео Mail.Ru", 104, 1, true},
    {"Мультипоиск музыки", 128, 2, false}, {"Мультфильмы", 132, 3, false},
};

QString SiteRoot(bool www) {
    return "http://" + QString(www ? "www." : "") + ServiceHosts().Host(hkVKSite) + "/";
}

// True when q starts with the site's address (either host form) and then rest.
bool StartsWithSite(const QString& q, const QString& rest) {
    return q.startsWith(SiteRoot(false) + rest) || q.startsWith(SiteRoot(true) + rest);
}

} // namespace

// The toggle, stop and clear buttons start hidden; the search handlers and SetResultsVisible show
// them later.
void TForm1::BuildSearchStrip() {
    SearchPanel = new QWidget(this);
    SearchPanel->setObjectName("SearchPanel");
    auto* row = new QHBoxLayout(SearchPanel);
    row->setContentsMargins(0, 0, 0, 0);

    AdvGlowButton8 = new QToolButton(SearchPanel);
    AdvGlowButton8->setObjectName("AdvGlowButton8");
    AdvGlowButton8->setAutoRaise(true);
    AdvGlowButton8->hide();
    connect(AdvGlowButton8, &QToolButton::clicked, this, [this] { AdvGlowButton8Click(); });

    SearchText = new QComboBox(SearchPanel);
    SearchText->setObjectName("SearchText");
    SearchText->setEditable(true);
    // The box never adds typed text by itself; StartPlainSearch rebuilds the item list from the
    // stored history.
    SearchText->setInsertPolicy(QComboBox::NoInsert);
    // Ten visible items match the ten entries AddSearchHistory keeps by default.
    SearchText->setMaxVisibleItems(10);
    // The history is offered in a popup and taken only when chosen: Enter
    // searches exactly what was typed.
    SearchText->completer()->setCompletionMode(QCompleter::PopupCompletion);
    SearchText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    OnEnterKey(SearchText->lineEdit(), [this] { SearchButtonClick(); });

    SearchButton = new QToolButton(SearchPanel);
    SearchButton->setObjectName("SearchButton");
    SearchButton->setPopupMode(QToolButton::MenuButtonPopup);
    SearchBtnPopup = new QMenu(SearchButton);
    SearchBtnPopup->setObjectName("SearchBtnPopup");
    SearchButton->setMenu(SearchBtnPopup);
    connect(SearchButton, &QToolButton::clicked, this, [this] { SearchButtonClick(); });

    StopButton = new QPushButton("Прервать поиск", SearchPanel);
    StopButton->setObjectName("StopButton");
    StopButton->hide();
    connect(StopButton, &QPushButton::clicked, this, [this] { AdvGlowButton2Click(); });

    btnRecycleBin = new QToolButton(SearchPanel);
    btnRecycleBin->setObjectName("btnRecycleBin");
    btnRecycleBin->setText("Очистить");
    btnRecycleBin->setToolTip("Очистить результаты поиска");
    btnRecycleBin->hide();
    connect(btnRecycleBin, &QToolButton::clicked, this, [this] { actSearchResultClearExecute(); });

    AdvGlowButton6 = new QPushButton("Медиа ВКонтакте", SearchPanel);
    AdvGlowButton6->setObjectName("AdvGlowButton6");
    connect(AdvGlowButton6, &QPushButton::clicked, this, [this] { AdvGlowButton6Click(); });
    AdvGlowButton2 = new QPushButton("Настройки", SearchPanel);
    AdvGlowButton2->setObjectName("AdvGlowButton2");
    connect(AdvGlowButton2, &QPushButton::clicked, this, [] { ShowOptionsWindow(); });

    row->addWidget(AdvGlowButton8);
    row->addWidget(SearchText, 1);
    row->addWidget(SearchButton);
    row->addWidget(StopButton);
    row->addWidget(btnRecycleBin);
    row->addWidget(AdvGlowButton6);
    row->addWidget(AdvGlowButton2);
}

void TForm1::SetSearchButtonMode(int mode) {
    FSearchMode = mode;
    // The mode is also kept as a "Tag" property on the button, beside FSearchMode.
    SearchButton->setProperty("Tag", mode);
    SearchButton->setText(kModes[mode].Caption);
    // The mode's width, wider only where the caption and the mode arrow would
    // not fit the font in use: the split button never cuts its caption.
    SearchButton->setFixedWidth(std::max(kModes[mode].Width, SearchButton->sizeHint().width()));
    // Changing the mode always changes the visible result page as well.
    ResultPanel->setCurrentIndex(kModes[mode].Page);
}

void TForm1::youtuberu1Click(int mode) {
    // Only the modes before smCartoons are taken here; the cartoon mode goes through N8Click, and
    // any other value is ignored.
    if (mode < 0 || mode >= smCartoons)
        return;
    // The box is shown first, because a previous mode may have hidden it.
    SearchText->show();
    SetSearchButtonMode(mode);
    // Multi-search takes no typed query, so the box is hidden and the result panel shown without
    // the clear button.
    if (mode == smMultiSearch) {
        SearchText->hide();
        SetResultsVisible(false, false);
    }
}

void TForm1::N8Click() {
    SetResultsVisible(false, false);
    SearchText->hide();
    SetSearchButtonMode(smCartoons);
}

void TForm1::SearchButtonClick() {
    const QString q = SearchText->currentText();
    // Only modes up to smMailRu need text; the multi-search and cartoon modes run with an empty
    // query.
    if (q.isEmpty() && FSearchMode <= smMailRu) {
        Dialogs().MessageBox("Введите запрос на поиск", windowTitle(), TMsgIcon::Information, mbOK);
        return;
    }
    // The result panel is shown, with the clear button, before the search starts.
    SetResultsVisible(false, true);
    if (q.contains("http://"))
        SearchPastedAddress(q);
    else
        StartPlainSearch(q);
}

void TForm1::StartPlainSearch(const QString& q) {
    // The history changes only when AddSearchHistory reports a new entry. The combo is then
    // refilled, and the typed text is put back because clear() empties the edit field.
    if (FSearchMode != smRedTube && !q.isEmpty()) { // modes without a query add nothing
        QStringList entries;
        for (int i = 0; i < SearchText->count(); ++i)
            entries << SearchText->itemText(i);
        if (AddSearchHistory(entries, q)) {
            SearchText->clear();
            SearchText->addItems(entries);
            SearchText->setCurrentText(q);
        }
    }
    // Once the history is updated, the cartoon mode only shows a notice.
    if (FSearchMode == smCartoons) {
        Dialogs().MessageBox("Поиск недоступен. Добавляйте мультфильмы в закачку двойным кликом",
                             windowTitle(), TMsgIcon::Information, mbOK);
        return;
    }
    // Modes without a registered searcher do nothing.
    if (FModeSearchers[FSearchMode])
        FModeSearchers[FSearchMode](q);
}

void TForm1::SearchPastedAddress(const QString& q) {
    // A page of a known video site is resolved on a worker and its file queued then.
    if (IsVideoPageLink(q))
        QueueVideoPage(q, this);
    // Stays empty unless the site-video handler fills it; only a filled URL is queued below.
    TPastedLink link;
    // The branches are tried in order: audio pages, then video pages of the site, then any site
    // address with an audio section.
    if (StartsWithSite(q, "audio.php")) {
        FVClient->StartAudioSearch(q, true);
    } else if (StartsWithSite(q, "video") && OnPastedSiteVideo) {
        // Single video pages and video lists are the video search's.
        if (q.contains("video.php"))
            youtuberu1Click(smVideoVk);
        OnPastedSiteVideo(q, link);
    } else if (q.contains(ServiceHosts().Host(hkVKSite)) && q.contains("section=audio")) {
        SearchPastedSearchPage(q);
    }
    // The file name is cleaned, kept inside the default download folder and made unique there
    // before it is queued.
    if (!link.URL.isEmpty())
        TDLInfo::AddDownload(link.URL,
                             MakeUniqueFileName(ConfinedPath(AppOptions().DefaultPath,
                                                             ConfinedName(CleanFileName(link.FileName)))),
                             dsQueued);
}

// Takes the query text after "c[q]=" and an optional offset from a site search address, then runs
// a music search for that page of results.
void TForm1::SearchPastedSearchPage(const QString& address) {
    youtuberu1Click(smMusic);
    QString q = UrlDecode(address);
    CutAtDelimiter(q, "c[q]=", true, true);
    const QString query = CutAtDelimiter(q, "&", true, false);
    int page = 0;
    // Without an offset the first page, 0, is read.
    if (q.contains("offset")) {
        CutAtDelimiter(q, "offset=", true, true);
        bool ok = false;
        const int offset = q.toInt(&ok);
        // A non-numeric offset stops here, before any login or search.
        if (!ok) {
            Dialogs().MessageBox("\"" + q + "\" не является числом", windowTitle(), TMsgIcon::Error, mbOK);
            return;
        }
        // Offsets count results a hundred to a page: 100 gives page 1, 40 gives 0, 150 gives 2 and
        // 250 gives 2.
        page = int(std::nearbyint(offset / 100.0)); // halves go to the even page
    }
    if (!FVClient->EnsureLoggedIn())
        return;
    FVClient->FQuery = query;
    // A search error only reaches the status line; the results are still refreshed below and the
    // status is then set to finished.
    try {
        FVClient->SearchAudioPage(query, page);
    } catch (const ESonarisError& e) {
        SetStatusText(e.Message());
    }
    FVClient->UpdateAudioResults();
    pbSearch->setValue(0);
    SetStatusText("Поиск завершен.");
}

void TForm1::VClientBeforeSearch() {
    // A height of 10 shows the progress bar, and height 0 in the after-search handler hides it
    // again.
    pbSearch->setFixedHeight(10);
    SearchButton->hide();
    StopButton->show();
    // Cleared for each new search so that only a stop during this search keeps the stop message.
    FSearchStopped = false;
    SetStatusText("Поиск по запросу \"" + FVClient->FQuery + "\".");
}

void TForm1::VClientAfterSearch() {
    pbSearch->setValue(0);
    // A stopped search keeps saying so; one that found nothing says that.
    if (!FSearchStopped) {
        if (FSearchMode == smMusic && FVClient->FEntriesFound.load() == 0)
            SetStatusText("По запросу \"" + FVClient->FQuery + "\" ничего не найдено.");
        else
            SetStatusText("Поиск по запросу \"" + FVClient->FQuery + "\" завершен.");
    }
    SearchButton->show();
    pbSearch->setFixedHeight(0);
    StopButton->hide();
}

void TForm1::AdvGlowButton2Click() {
    FVClient->StopSearch();
    // Both client worker threads get Terminate; only the video search pointer is cleared
    // afterwards.
    for (TWorkerThread* worker : {FVClient->FMultiSearchThread.data(), FVClient->FVideoSearchThread.data()})
        if (worker)
            worker->Terminate();
    FVClient->FVideoSearchThread.clear();
    if (TWorkerThread* search = RunningVideoSearch())
        search->Terminate();
    SearchButton->show();
    pbSearch->setFixedHeight(0);
    StopButton->hide();
    // Read by VClientAfterSearch so that it does not overwrite "Поиск прерван.".
    FSearchStopped = true;
    SetStatusText("Поиск прерван.");
}

// hide true hides the panel; hide false shows it, and recycleBin then sets whether the clear
// button is visible.
void TForm1::SetResultsVisible(bool hide, bool recycleBin) {
    if (!hide)
        btnRecycleBin->setVisible(recycleBin);
    // Set on first showing: reading the icon's image files would slow every start.
    if (btnRecycleBin->isVisible() && btnRecycleBin->icon().isNull())
        btnRecycleBin->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    // With the panel always shown by option, the toggle button stays hidden and the panel is left
    // as it is.
    if (AppOptions().ShowResultPanel)
        return;
    AdvGlowButton8->show();
    if (hide) {
        ResultPanel->hide();
        AdvGlowButton8->setIcon(QIcon(ResourcePath("Skins/ResDown.png")));
        FResultsShown = false;
        AdvGlowButton8->setToolTip("Показать результаты поиска");
    } else {
        ResultPanel->show();
        ShowResultPanelHeight();
        AdvGlowButton8->setIcon(QIcon(ResourcePath("Skins/ResUp.png")));
        FResultsShown = true;
        AdvGlowButton8->setToolTip("Скрыть результаты поиска");
    }
}

void TForm1::ShowResultPanelHeight() {
    // Example: with a splitter height of 600, a handle of 5 and FResultPanelHeight 300, the sizes
    // are {300, 295}, or {300, 400} when the download panel's minimum is 400.
    const int total = Splitter1->height() - Splitter1->handleWidth();
    // Nothing is set before the splitter has any height.
    if (total > 0)
        Splitter1->setSizes(
            {FResultPanelHeight, std::max(total - FResultPanelHeight, DLPanel->minimumHeight())});
}

void TForm1::AdvGlowButton8Click() {
    // Flips the panel; showing it again also shows the clear button.
    if (FResultsShown)
        SetResultsVisible(true, false);
    else
        SetResultsVisible(false, true);
}

void TForm1::actShowResultPanelExecute() {
    TOptions& options = AppOptions();
    options.ShowResultPanel = !options.ShowResultPanel;
    // A visible clear button means results exist, so the panel stays shown after the option is
    // turned off.
    const bool visible = options.ShowResultPanel || btnRecycleBin->isVisible();
    ResultPanel->setVisible(visible);
    if (visible)
        ShowResultPanelHeight();
    AdvGlowButton8->setVisible(!options.ShowResultPanel);
    actShowResultPanelUpdate();
}

void TForm1::actShowResultPanelUpdate() {
    actShowResultPanel->setChecked(AppOptions().ShowResultPanel);
}

void TForm1::actSearchResultClearExecute() {
    // Page 0 is music and page 1 is video; on the other pages only the panel is hidden.
    if (ResultPanel->currentIndex() == 0) {
        // Music results cannot be cleared while the audio search thread exists.
        if (FVClient->SearchThread()) {
            Dialogs().MessageBox("Очистка не доступна во время поиска", windowTitle(), TMsgIcon::Information,
                                 mbOK);
            return;
        }
        FVClient->ClearAudioResults();
        AuthorInfo->hide();
        TrackInfo->hide();
    } else if (ResultPanel->currentIndex() == 1) {
        ClearVideoResults();
    }
    SetResultsVisible(true, false);
}

void TForm1::actSearchHistoryClearExecute() {
    // Only the box is emptied here; the stored history file is not touched.
    SearchText->clear();
    SearchText->setCurrentText(QString());
}

} // namespace sonaris
