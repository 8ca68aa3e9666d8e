#pragma once

#include "update/VersionFile.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTextBrowser;

namespace sonaris {

class TUpdateThread;
struct TUpdateProgress;

// "Доступная новая версия": what the new version changes, and the download of
// its installer with progress, remaining time and speed. The installer is
// opened only once its signature verified.
class TNewVersionFrm final : public QDialog {
    Q_OBJECT
public:
    explicit TNewVersionFrm(QWidget* parent);
    ~TNewVersionFrm() override;

    // Fills the text with the version file's lines and shows the window
    // (modal, on top, centred on its parent).
    void ShowVersion(const TVersionInfo& info);
    // Where the installer goes: the download folder + its package name.
    QString InstallerPath() const { return FInstallerPath; }

    // The installer was opened: the program is to end.
    std::function<void()> OnInstallerOpened;

    void btnDownloadClick();
    void btnRemindClick();
    void btnCancelClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FillText();
    void ShowProgress(const TUpdateProgress& progress);
    void DownloadDone(const QString& path);
    void DownloadFailed(const QString& message);
    void StopDownload();

    TVersionInfo FInfo;
    QString FInstallerPath;
    QPointer<TUpdateThread> FThread;

    QTextBrowser* RichView1 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblSite = nullptr;
    QPushButton* btnDownload = nullptr;
    QPushButton* btnRemind = nullptr;
    QPushButton* btnCancel = nullptr;
};

} // namespace sonaris
