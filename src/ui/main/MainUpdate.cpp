// The main window's side of the version check and the About window.
#include "ui/main/MainForm.h"

#include "ui/update/NewVersionFrm.h"
#include "update/VersionCheck.h"

namespace sonaris {

void TForm1::StartVersionCheck() {
    if (FVersionCheck)
        return;
    auto* check = new TVersionCheck;
    QPointer<TForm1> self(this);
    check->OnNewVersion = [self](const TVersionInfo& info) {
        if (self && !self->FClosed)
            self->ShowNewVersion(info);
    };
    FVersionCheck = check;
    check->start();
}

void TForm1::ShowNewVersion(const TVersionInfo& info) {
    if (!FNewVersionFrm) {
        FNewVersionFrm = new TNewVersionFrm(this);
        // Opening the installer ends the program, so the package can replace it.
        FNewVersionFrm->OnInstallerOpened = [this] { close(); };
    }
    FNewVersionFrm->ShowVersion(info);
}

void TForm1::StopUpdateWork() {
    if (FVersionCheck) {
        FVersionCheck->Cancel();
        FVersionCheck->wait(2000);
    }
    if (FNewVersionFrm)
        FNewVersionFrm->close();
}

} // namespace sonaris
