// The main window's multi-search: its page among the result tabs and the
// search mode that starts the worker on it.
#include "ui/controls/WidgetLook.h"
#include "ui/main/MainForm.h"
#include "ui/multisearch/MultiSearchPage.h"
#include "vk/MultiSearchThread.h"
#include "vk/VKApi.h"

#include <QStackedWidget>

namespace sonaris {

QWidget* TForm1::BuildMultiSearchPage() {
    FMultiSearchPage = new TMultiSearchPage(ResultPanel);
    FMultiSearchPage->setObjectName("TabSheet5");
    SetBackground(FMultiSearchPage, Qt::white);
    TabSheet5 = FMultiSearchPage;
    vbtPlaylist = FMultiSearchPage->vbtPlaylist;
    FModeSearchers[smMultiSearch] = [this](const QString&) {
        FVClient->MultiSearchHost = FMultiSearchPage;
        StartMultiSearch(*FVClient);
    };
    return TabSheet5;
}

void TForm1::ShowInMultiSearch(const QStringList& lines, const QString& name) {
    youtuberu1Click(smMultiSearch);
    FMultiSearchPage->FillList(lines, name);
    BringToFront();
}

} // namespace sonaris
