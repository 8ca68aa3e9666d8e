#pragma once

#include "playback/PreplayMusic.h"

#include <QPointer>
#include <QWidget>
#include <memory>

class QLabel;
class QSlider;
class QStatusBar;
class QToolButton;
class QPushButton;

namespace sonaris {

class TAudioStream;
class TDLInfo;
class TRangeSlider;

// The player window "Cadenzor": plays one file, also while it is still being
// downloaded, with the playback position and the downloaded share on one
// slider. It lives for the whole run and is only shown and hidden.
class TCadenzor : public QWidget, public IPrelistenPlayer {
    Q_OBJECT
public:
    explicit TCadenzor(QWidget* parent = nullptr);
    ~TCadenzor() override;

    // How a pre-listen by name finds its track (set by the main window).
    TPrelistenTracks Tracks;

    // Starts a pre-listen of artist and title, or of a task (then the names
    // may be empty): any running one ends and its sound stops at once.
    void StartPrelisten(const QString& artist, const QString& title, const std::shared_ptr<TDLInfo>& task);
    TPreplayMusic* Prelisten() const { return FPrelisten; }

    void StartPlayback();
    void PausePlayback();
    // Pauses and goes back to the start (the media keys' stop).
    void StopPlayback();
    // The volume as the track bar sets it, 0..1.
    void SetVolume(double volume);
    double Volume() const;
    // What is playing: the pre-listen's names, else the file's name.
    QString PlayingArtist() const;
    QString PlayingTitle() const;
    QString StatusText() const;

    // IPrelistenPlayer
    void SetStatusText(const QString& text) override;
    TAudioStream* Stream() const override { return PlayerStream.get(); }
    void OpenAndPlay(const QString& path, std::int64_t expectedSize) override;
    void SetSliderMaximum(int maximum) override;
    void SetDownloadMark(int value) override;
    void SetPlaybackMark(int value) override;
    bool SeekPending() const override { return FSeekPending; }
    void HideTaskButtons() override;

    // Event handlers.
    void AdvGlowButton3Click();
    void AdvGlowButton4Click();
    void AdvTrackBar1Change();
    void AdvRangeSlider1MouseDown();
    void AdvRangeSlider1Change();
    void AdvRangeSlider1MouseUp();
    void AdvGlowButton1Click();
    void AuthorInfoClick();

signals:
    // The stream was opened, freed, started or paused, or the volume moved.
    void PlayerChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FreeStream();
    void EndPrelisten();

    std::unique_ptr<TAudioStream> PlayerStream;
    QPointer<TPreplayMusic> FPrelisten;
    QString FFileName;
    bool FDragging = false;
    bool FSeekPending = false;

    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QToolButton* AdvGlowButton3 = nullptr;
    QToolButton* AdvGlowButton4 = nullptr;
    TRangeSlider* AdvRangeSlider1 = nullptr;
    QSlider* AdvTrackBar1 = nullptr;
    QPushButton* AdvGlowButton1 = nullptr;
    QPushButton* AdvGlowButton2 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* FStatusLabel = nullptr;
};

} // namespace sonaris
