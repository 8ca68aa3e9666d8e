/*
 * Implements the desktop TShell: addresses and documents open through Qt's desktop services, and
 * programs start detached with their arguments. Showing a file in its folder first asks the
 * freedesktop file manager on the session D-Bus to select the file. When the bus is not connected,
 * or the call fails, is refused or times out, the folder that holds the file is opened instead, so
 * the user still lands next to it.
 */
#include "platform/DesktopShell.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace sonaris {
namespace {

// A file manager that does not answer within this time is taken as absent.
constexpr int kFileManagerTimeoutMs = 3000;

class TDesktopShell final : public TShell {
public:
    // fromUserInput also accepts text that is not a full URL, such as a bare host name or a local
    // path, and gives it a scheme.
    bool OpenUrl(const QString& url) override { return Open(QUrl::fromUserInput(url)); }

    bool OpenFile(const QString& path) override { return Open(QUrl::fromLocalFile(path)); }

    bool ShowInFolder(const QString& path) override {
        const QFileInfo info(path);
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        // ShowItems takes a list of file URIs and a startup id; the empty string leaves the
        // startup id unset.
        call << QStringList{QUrl::fromLocalFile(info.absoluteFilePath()).toString()} << QString();
        QDBusConnection bus = QDBusConnection::sessionBus();
        // The call blocks the calling thread until the reply arrives or the timeout runs out.
        if (bus.isConnected() &&
            bus.call(call, QDBus::Block, kFileManagerTimeoutMs).type() == QDBusMessage::ReplyMessage)
            return true;
        // No file manager service: open the folder itself.
        return OpenFile(info.absolutePath());
    }

    bool StartProgram(const QString& program, const QStringList& arguments) override {
        return QProcess::startDetached(program, arguments);
    }

private:
    // An invalid URL fails at once, without reaching the desktop services.
    static bool Open(const QUrl& url) { return url.isValid() && QDesktopServices::openUrl(url); }
};

} // namespace

std::unique_ptr<TShell> CreateDesktopShell() {
    return std::make_unique<TDesktopShell>();
}

} // namespace sonaris
