/*
 * Wraps a desktop shell so that each of its four operations is passed through unchanged. When one
 * returns false, a warning box naming the target is shown through the program's dialogs before
 * that false is returned. File paths and program names are shown with native separators; addresses
 * are shown as given.
 */
#include "ui/ReportingShell.h"

#include "core/Dialogs.h"

#include <QDir>

namespace sonaris {
namespace {

class TReportingShell final : public TShell {
public:
    explicit TReportingShell(std::unique_ptr<TShell> desktop) : FDesktop(std::move(desktop)) {}

    bool OpenUrl(const QString& url) override {
        return Report(FDesktop->OpenUrl(url),
                      QStringLiteral("Не удалось открыть ссылку:\n%1\n\nВ системе не найдена программа, "
                                     "которая открывает такие ссылки.")
                          .arg(url));
    }

    bool OpenFile(const QString& path) override {
        return Report(FDesktop->OpenFile(path),
                      QStringLiteral("Не удалось открыть:\n%1\n\nФайла нет, или в системе не найдена "
                                     "программа, которая его открывает.")
                          .arg(QDir::toNativeSeparators(path)));
    }

    bool ShowInFolder(const QString& path) override {
        return Report(FDesktop->ShowInFolder(path),
                      QStringLiteral("Не удалось открыть папку с файлом:\n%1\n\nВ системе не найден "
                                     "файловый менеджер.")
                          .arg(QDir::toNativeSeparators(path)));
    }

    bool StartProgram(const QString& program, const QStringList& arguments) override {
        return Report(
            FDesktop->StartProgram(program, arguments),
            QStringLiteral("Не удалось запустить программу:\n%1").arg(QDir::toNativeSeparators(program)));
    }

private:
    // Shared by all four calls: the box appears only on failure, under the program's name, and the
    // result is passed on so callers can still act on it.
    static bool Report(bool done, const QString& text) {
        if (!done)
            Dialogs().MessageBox(text, QStringLiteral("Sonaris"), TMsgIcon::Warning, mbOK);
        return done;
    }

    // Owned by this object, which forwards each of the four calls to it.
    std::unique_ptr<TShell> FDesktop;
};

} // namespace

// Takes ownership of desktop, which must be non-null because every forwarded call dereferences it.
std::unique_ptr<TShell> CreateReportingShell(std::unique_ptr<TShell> desktop) {
    return std::make_unique<TReportingShell>(std::move(desktop));
}

} // namespace sonaris
