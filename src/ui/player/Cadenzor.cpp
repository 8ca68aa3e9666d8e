/*
 * Runs the fixed-size player window with play and pause, a two-mark slider, volume, two task
 * buttons and a status line. StartPrelisten stops any earlier pre-listen and stream, then hands
 * this window as IPrelistenPlayer to a new TPreplayMusic, which can call OpenAndPlay,
 * SetStatusText and the slider mark setters. OpenAndPlay replaces PlayerStream, applies the track
 * bar's volume and starts playback. A user drag on the slider sets FSeekPending, which SeekPending
 * exposes, and the release turns it into one SetPosition call. Opening, freeing, starting or
 * pausing the stream and moving the volume emit PlayerChanged.
 */
#include "ui/player/Cadenzor.h"

#include "core/Dialogs.h"
#include "downloads/DLInfo.h"
#include "playback/AudioEngine.h"
#include "playback/AudioStream.h"
#include "ui/controls/Pictures.h"
#include "ui/controls/RangeSlider.h"
#include "ui/controls/WidgetLook.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <cxxabi.h>
#include <typeinfo>

namespace sonaris {

namespace {

// Gives the exception's class name for the error box: the demangled type name with its namespaces
// cut, e.g. "std::runtime_error" gives "runtime_error"; if demangling fails the raw typeid name is
// used.
QString ClassName(const std::exception& e) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
    const QString text = QString::fromUtf8(status == 0 && name ? name : typeid(e).name());
    // __cxa_demangle returns malloc'd memory or null, and free accepts either.
    std::free(name);
    return text.section("::", -1);
}

QToolButton* MediaButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(20, 20));
    // Play and pause share this spot, and only one of them is shown at a time.
    button->setGeometry(8, 8, 36, 36);
    button->setAutoRaise(true);
    return button;
}

} // namespace

TCadenzor::TCadenzor(QWidget* parent) : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName("Cadenzor");
    setWindowTitle("Cadenzor");
    setFixedSize(300, 101);
    SetBackground(this, Qt::white);

    AdvGlowButton3 = MediaButton(this, "AdvGlowButton3", QStyle::SP_MediaPlay);
    AdvGlowButton3->setToolTip("Играть");
    AdvGlowButton4 = MediaButton(this, "AdvGlowButton4", QStyle::SP_MediaPause);
    AdvGlowButton4->setToolTip("Пауза");
    // Pause stays hidden until StartPlayback swaps the two buttons.
    AdvGlowButton4->hide();
    connect(AdvGlowButton3, &QToolButton::clicked, this, [this] { AdvGlowButton3Click(); });
    connect(AdvGlowButton4, &QToolButton::clicked, this, [this] { AdvGlowButton4Click(); });

    AdvRangeSlider1 = new TRangeSlider(this);
    AdvRangeSlider1->setObjectName("AdvRangeSlider1");
    AdvRangeSlider1->setGeometry(52, 15, 154, 18);
    connect(AdvRangeSlider1, &TRangeSlider::MousePressed, this, [this] { AdvRangeSlider1MouseDown(); });
    connect(AdvRangeSlider1, &TRangeSlider::Changed, this, [this] { AdvRangeSlider1Change(); });
    connect(AdvRangeSlider1, &TRangeSlider::MouseReleased, this, [this] { AdvRangeSlider1MouseUp(); });

    Image2 = new QLabel(this);
    Image2->setObjectName("Image2");
    Image2->setPixmap(style()->standardIcon(QStyle::SP_MediaVolume).pixmap(16, 16));
    Image2->setGeometry(212, 16, 16, 16);
    AdvTrackBar1 = new QSlider(Qt::Horizontal, this);
    AdvTrackBar1->setObjectName("AdvTrackBar1");
    AdvTrackBar1->setRange(0, 100);
    // Starts at full volume; the value divided by 100 is the stream's volume.
    AdvTrackBar1->setValue(100);
    AdvTrackBar1->setGeometry(230, 15, 62, 18);
    connect(AdvTrackBar1, &QSlider::valueChanged, this, [this] { AdvTrackBar1Change(); });

    AdvGlowButton1 = new QPushButton("Отменить", this);
    AdvGlowButton1->setObjectName("AdvGlowButton1");
    AdvGlowButton1->setGeometry(52, 46, 74, 24);
    connect(AdvGlowButton1, &QPushButton::clicked, this, [this] { AdvGlowButton1Click(); });
    AdvGlowButton2 = new QPushButton("Закачать", this);
    AdvGlowButton2->setObjectName("AdvGlowButton2");
    AdvGlowButton2->setGeometry(132, 46, 74, 24);
    // Shares AuthorInfoClick with closing the window: ends the pre-listen and hides, without the
    // task removal that Отменить does.
    connect(AdvGlowButton2, &QPushButton::clicked, this, [this] { AuthorInfoClick(); });

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(AppIcon().pixmap(24, 24));
    Image1->setGeometry(268, 46, 24, 24);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(0, 79, 300, 22);
    FStatusLabel = new QLabel(StatusBar1);
    FStatusLabel->setObjectName("StatusText");
    StatusBar1->addWidget(FStatusLabel, 1);

    // Centres the window on the primary screen's free area; with no screen it stays where Qt put
    // it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TCadenzor::~TCadenzor() {
    // The window goes with the program: a running pre-listen ends with it.
    if (FPrelisten) {
        EndPrelisten();
        FreeStream();
    }
}

void TCadenzor::StartPrelisten(const QString& artist, const QString& title,
                               const std::shared_ptr<TDLInfo>& task) {
    // Ends any running pre-listen and its sound first, then resets the file name, slider range and
    // status so nothing of the old track remains.
    EndPrelisten();
    FreeStream();
    FFileName.clear();
    AdvRangeSlider1->SetMaximum(0);
    SetStatusText(QString());
    // The new pre-listen gets this window as its player; setParent ties its lifetime to the
    // window, and FPrelisten, a QPointer, becomes null if the object is deleted elsewhere.
    FPrelisten = new TPreplayMusic(*this, Tracks, artist, title, task);
    FPrelisten->setParent(this);
    // Both task buttons are shown again in case HideTaskButtons hid them for an earlier
    // pre-listen.
    AdvGlowButton1->show();
    AdvGlowButton2->show();
    show();
    raise();
    activateWindow();
    emit PlayerChanged();
}

void TCadenzor::EndPrelisten() {
    if (!FPrelisten)
        return;
    // deleteLater instead of delete frees the object from the event loop, after any of its calls
    // now on the stack return; the pointer is cleared at once so no later call reaches it.
    FPrelisten->Terminate();
    FPrelisten->deleteLater();
    FPrelisten = nullptr;
}

void TCadenzor::FreeStream() {
    if (!PlayerStream)
        return;
    // Emits only when a stream existed, so a second call does nothing.
    PlayerStream.reset();
    emit PlayerChanged();
}

void TCadenzor::OpenAndPlay(const QString& path, std::int64_t expectedSize) {
    try {
        FreeStream();
        // Without an engine instance PlayerStream stays empty, yet the file name, status and
        // button state still update.
        if (TAudioEngine* engine = TAudioEngine::Instance())
            PlayerStream = TAudioStream::Open(*engine, path, expectedSize);
        if (PlayerStream)
            PlayerStream->SetVolume(AdvTrackBar1->value() / 100.0);
        FFileName = QFileInfo(path).fileName();
        SetStatusText(FFileName);
        StartPlayback();
    } catch (const std::exception& e) {
        Dialogs().MessageBox(ClassName(e) + " ошибка с сообщением : " + QString::fromUtf8(e.what()),
                             windowTitle(), TMsgIcon::Error, mbOK);
    }
}

void TCadenzor::StartPlayback() {
    // The buttons swap and the signal is sent even when there is no stream.
    if (PlayerStream)
        PlayerStream->Play();
    AdvGlowButton3->hide();
    AdvGlowButton4->show();
    emit PlayerChanged();
}

void TCadenzor::PausePlayback() {
    if (PlayerStream)
        PlayerStream->Pause();
    AdvGlowButton3->show();
    AdvGlowButton4->hide();
    emit PlayerChanged();
}

void TCadenzor::StopPlayback() {
    if (PlayerStream)
        PlayerStream->Stop();
    // After stopping, the pause path swaps the buttons and emits PlayerChanged.
    PausePlayback();
}

void TCadenzor::SetVolume(double volume) {
    // Clamped to 0..1 and rounded onto the slider's 0..100, e.g. 0.456 becomes 46; a changed value
    // then reaches the stream through AdvTrackBar1Change.
    AdvTrackBar1->setValue(int(std::lround(std::clamp(volume, 0.0, 1.0) * 100)));
}

double TCadenzor::Volume() const {
    return AdvTrackBar1->value() / 100.0;
}

QString TCadenzor::PlayingArtist() const {
    return FPrelisten ? FPrelisten->Artist() : QString();
}

QString TCadenzor::PlayingTitle() const {
    if (FPrelisten && !FPrelisten->Title().isEmpty())
        return FPrelisten->Title();
    // Falls back to the file name without its last extension, e.g. "a.b.mp3" gives "a.b", and to
    // empty when no file was opened.
    return QFileInfo(FFileName).completeBaseName();
}

QString TCadenzor::StatusText() const {
    return FStatusLabel->text();
}

void TCadenzor::SetStatusText(const QString& text) {
    FStatusLabel->setText(text);
}

void TCadenzor::SetSliderMaximum(int maximum) {
    AdvRangeSlider1->SetMaximum(maximum);
}

void TCadenzor::SetDownloadMark(int value) {
    AdvRangeSlider1->SetPositionRight(value);
}

void TCadenzor::SetPlaybackMark(int value) {
    AdvRangeSlider1->SetPositionLeft(value);
}

void TCadenzor::HideTaskButtons() {
    AdvGlowButton1->hide();
    AdvGlowButton2->hide();
}

void TCadenzor::AdvGlowButton3Click() {
    StartPlayback();
}

void TCadenzor::AdvGlowButton4Click() {
    PausePlayback();
}

void TCadenzor::AdvTrackBar1Change() {
    if (PlayerStream)
        PlayerStream->SetVolume(AdvTrackBar1->value() / 100.0);
    emit PlayerChanged();
}

void TCadenzor::AdvRangeSlider1MouseDown() {
    // Changed signals that arrive while this is set count as the user moving the playback mark.
    FDragging = true;
}

void TCadenzor::AdvRangeSlider1Change() {
    if (FDragging)
        FSeekPending = true;
}

void TCadenzor::AdvRangeSlider1MouseUp() {
    FDragging = false;
    // Seeks once, on release, instead of on every move; the stream gets the left mark's value
    // times 1000, e.g. 75 becomes 75000.
    if (FSeekPending && PlayerStream)
        PlayerStream->SetPosition(std::int64_t(AdvRangeSlider1->PositionLeft()) * 1000);
    // Cleared even without a stream, so an old drag cannot cause a later seek.
    FSeekPending = false;
}

void TCadenzor::AdvGlowButton1Click() {
    // The task is taken from the list while FPrelisten still points at the pre-listen, and only
    // then is the pre-listen ended.
    FreeStream();
    if (FPrelisten)
        if (const std::shared_ptr<TDLInfo> task = FPrelisten->Task())
            task->RemoveFromList(); // the part already on disk stays there
    EndPrelisten();
    hide();
    emit PlayerChanged();
}

void TCadenzor::AuthorInfoClick() {
    EndPrelisten();
    FreeStream();
    hide();
    emit PlayerChanged();
}

void TCadenzor::closeEvent(QCloseEvent* event) {
    // Closing by the title bar does what AdvGlowButton2 does; the accepted event only hides the
    // widget, which is kept for later use.
    AuthorInfoClick();
    event->accept();
}

} // namespace sonaris
