#pragma once

#include "downloads/MultiSearchFiles.h"
#include "vk/MultiSearchThread.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace sonaris {

class TPlaylistModel;
class TVirtualButtonTree;

// The multi-search page of the main window's result tabs: the editor of the
// list of songs with its tools, the playlist's name and options, and the
// progress list of a run, which the editor covers while nobody searches.
// Control names are the Qt object names. It is the multi-search worker's host.
class TMultiSearchPage final : public QWidget, public IMultiSearchHost {
public:
    explicit TMultiSearchPage(QWidget* parent = nullptr);

    // The album window's list: the editor holds exactly these lines, the name field the name.
    void FillList(const QStringList& lines, const QString& name);
    // The lines the worker searches: every line of the editor that holds more than spaces.
    QStringList Queries() const;

    // Handlers.
    void AdvGlowButton1Click(); // "Открыть плейлист"
    void AdvGlowButton3Click(); // "Сохранить плейлист"
    void AdvGlowButton4Click(); // "Удалить текст слева до пробела"
    void AdvGlowButton5Click(); // "Добавить текст слева"
    void SpeedButton12Click();  // empties the list
    void N14Click();            // copy
    void N15Click();            // paste
    void N16Click();            // cut
    void LinkLabel1LinkClick();
    void MultiDoneButtonClick();

    // IMultiSearchHost (user-interface thread).
    TMultiSearchJob StartRun() override;
    void SetLineStatus(int line, const QString& status) override;
    std::optional<QString> AddFoundTrack(TVKAudio& track, int number) override;
    void EndRun(const TMultiSearchResult& result) override;

    // Where a run puts its files, fixed when it starts.
    const TMultiSearchPlan& Plan() const { return FPlan; }

    QWidget* PlaylistPanel = nullptr;
    QPlainTextEdit* PlaylistRich = nullptr;
    QMenu* PopupCopyPaste = nullptr;
    QPushButton* AdvGlowButton4 = nullptr;
    QPushButton* AdvGlowButton5 = nullptr;
    QToolButton* SpeedButton12 = nullptr;
    TVirtualButtonTree* vbtPlaylist = nullptr;
    QPushButton* AdvGlowButton1 = nullptr;
    QPushButton* AdvGlowButton3 = nullptr;
    QLineEdit* PlaylistName = nullptr;
    QCheckBox* CheckBoxNumMp3 = nullptr;
    QCheckBox* CheckBoxm3u = nullptr;
    QLabel* LinkLabel1 = nullptr;
    QPushButton* MultiDoneButton = nullptr;

private:
    QStringList Lines() const;
    void SetLines(const QStringList& lines);
    void BuildEditor();

    TPlaylistModel* FModel = nullptr;
    TMultiSearchPlan FPlan;
};

} // namespace sonaris
