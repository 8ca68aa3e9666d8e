/*
 * Carries out the desktop actions of the command-line program by starting detached processes.
 * URLs, files and folders go to "xdg-open"; other programs get their own argument list.
 */
#include "cli/CliShell.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace sonaris::cli {
namespace {

class TCliShell final : public TShell {
public:
    bool OpenUrl(const QString& url) override { return Open(QUrl::fromUserInput(url)); }
    bool OpenFile(const QString& path) override { return Open(QUrl::fromLocalFile(path)); }
    // Without the desktop's file manager service the folder itself is opened.
    bool ShowInFolder(const QString& path) override { return OpenFile(QFileInfo(path).absolutePath()); }
    bool StartProgram(const QString& program, const QStringList& arguments) override {
        return QProcess::startDetached(program, arguments);
    }

private:
    // An invalid URL starts nothing and returns false.
    static bool Open(const QUrl& url) {
        return url.isValid() && QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString()});
    }
};

} // namespace

std::unique_ptr<TShell> CreateCliShell() {
    return std::make_unique<TCliShell>();
}

} // namespace sonaris::cli
