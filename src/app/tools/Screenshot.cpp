// Takes the README's picture of the main window: demo mode, a search, a track
// chosen and a download queued, then the screen (or the window) saved as PNG.
// Run it under a virtual display: scripts/screenshot.
#include "app/DesktopDemo.h"
#include "core/Options.h"
#include "core/Shell.h"
#include "core/UiBridge.h"
#include "platform/DesktopShell.h"
#include "standin/Demo.h"
#include "standin/demo/DemoCatalogue.h"
#include "ui/QtTranslations.h"
#include "ui/WidgetDialogs.h"
#include "ui/downloads/NewDLFrm.h"
#include "ui/main/MainForm.h"
#include "ui/options/OptionsForm.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <cstdio>

using namespace sonaris;

namespace {

// Runs the event loop for ms milliseconds, in slices of at most 20 ms.
void Pump(int ms) {
    QDeadlineTimer until(ms);
    while (!until.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Runs events until done holds or ms pass, then tests done once more, so the result reflects the
// state at the end.
bool PumpUntil(const std::function<bool()>& done, int ms) {
    QDeadlineTimer until(ms);
    while (!done() && !until.hasExpired())
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    LoadQtTranslations();
    if (argc < 2) {
        std::fprintf(stderr, "usage: sonaris-screenshot OUTPUT.png [QUERY]\n");
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    SetUiBridge(CreateQtUiBridge());
    SetDialogs(CreateWidgetDialogs());
    SetShell(CreateDesktopShell());
    // The demo's data lives in a temporary folder that is removed when data goes out of scope.
    QTemporaryDir data;
    const std::shared_ptr<void> demo = StartDesktopDemo(data.path());
    AppOptions().LoadOptions();
    standin::FillDemoAccount(AppOptions());
    // Download folders inside the temporary folder keep the run from writing anywhere else.
    AppOptions().AudioPath = data.path() + "/Music/";
    AppOptions().DefaultPath = data.path() + "/Downloads/";
    AppOptions().AutoBitrate = true; // no bitrate question in the picture
    AppOptions().UsePopupSignal = false;
    RegisterOptionsForm();
    RegisterNewDLFrm();
    // Without a query argument, the first demo song's artist is searched.
    const QString query = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                   : standin::TDemoCatalogue::Instance().Songs().front().Artist;

    TForm1 form;
    form.resize(1000, 680);
    form.move(12, 12);
    form.show();
    Pump(300);

    // The login window opens filled in with the demo account: press "Войти".
    QTimer login;
    // Every 200 ms, any modal window with a "Button1" child has it clicked; the timer stops once
    // the search has settled.
    QObject::connect(&login, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            if (auto* enter = modal->findChild<QPushButton*>("Button1"))
                enter->click();
    });
    login.start(200);

    auto* searchText = form.findChild<QComboBox*>("SearchText");
    auto* audioTree = form.findChild<QTreeView*>("AudioTree");
    searchText->setCurrentText(query);
    form.SearchButtonClick();
    const bool found = PumpUntil(
        [&] { return form.StatusText().endsWith("завершен.") && audioTree->model()->rowCount() > 0; }, 60000);
    login.stop();
    if (!found) {
        std::fprintf(stderr, "the search found nothing: %s\n", qPrintable(form.StatusText()));
        return 1;
    }
    // Three tracks queued at once, the middle one focused.
    audioTree->setFocus();
    // Rows 0 to 2 are selected, and NoUpdate then moves the current index to row 1 without
    // changing that selection.
    QItemSelection chosen(audioTree->model()->index(0, 0), audioTree->model()->index(2, 0));
    audioTree->selectionModel()->select(chosen,
                                        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    audioTree->selectionModel()->setCurrentIndex(audioTree->model()->index(1, 1),
                                                 QItemSelectionModel::NoUpdate);
    form.AudioTreeClick();
    form.SpeedButton8Click();
    // Three seconds of events let the click and button handlers take effect before the picture is
    // taken.
    Pump(3000);
    // The pointer over a row shows its cell buttons.
    const QRect row = audioTree->visualRect(audioTree->model()->index(3, 5));
    // A synthetic mouse move over row 3, column 5, sent straight to the viewport.
    QMouseEvent hover(QEvent::MouseMove, row.center(), audioTree->viewport()->mapToGlobal(row.center()),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(audioTree->viewport(), &hover);
    Pump(300);

    const QRect frame = form.frameGeometry();
    // Grabs the screen area under the frame, title bar included; on the offscreen platform, or
    // when that gives nothing, the widget renders itself instead, without its frame.
    QPixmap shot = form.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
    if (shot.isNull() || QGuiApplication::platformName() == "offscreen")
        shot = form.grab();
    if (!shot.save(output, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
        return 1;
    }
    form.close();
    return 0;
}
