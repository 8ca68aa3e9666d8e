#include "core/Shell.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QUrl>

namespace sonaris {
namespace {

// A file manager that does not answer within this time is taken as absent.
constexpr int kFileManagerTimeoutMs = 3000;

bool HasGuiApplication() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

class TDesktopShell final : public TShell {
public:
    bool OpenUrl(const QString& url) override { return Open(QUrl::fromUserInput(url)); }

    bool OpenFile(const QString& path) override { return Open(QUrl::fromLocalFile(path)); }

    bool ShowInFolder(const QString& path) override {
        const QFileInfo info(path);
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
            QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(info.absoluteFilePath()).toString()} << QString();
        QDBusConnection bus = QDBusConnection::sessionBus();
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
    // Without a GUI application (the command-line program) Qt has no desktop
    // services, so the freedesktop opener is started directly.
    static bool Open(const QUrl& url) {
        if (!url.isValid())
            return false;
        if (HasGuiApplication())
            return QDesktopServices::openUrl(url);
        return QProcess::startDetached(QStringLiteral("xdg-open"), {url.toString()});
    }
};

} // namespace

std::unique_ptr<TShell> CreateDesktopShell() {
    return std::make_unique<TDesktopShell>();
}

} // namespace sonaris
