#include "cli/TerminalDialogs.h"

#include "cli/CliCommand.h"

#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

namespace sonaris::cli {
namespace {

struct TButtonWord {
    TMsgButton Button;
    const char* Label;
    const char* Keys[3]; // what the user may type, in either language
};

// In the order a desktop message box shows them; the first one present is the default.
constexpr TButtonWord kButtons[] = {
    {mbOK, "ОК", {"ок", "ok", "o"}},
    {mbYes, "Да", {"да", "yes", "y"}},
    {mbNo, "Нет", {"нет", "no", "n"}},
    {mbAbort, "Прервать", {"прервать", "abort", "a"}},
    {mbRetry, "Повтор", {"повтор", "retry", "r"}},
    {mbIgnore, "Пропустить", {"пропустить", "ignore", "i"}},
    {mbCancel, "Отмена", {"отмена", "cancel", "c"}},
};

bool Interactive() {
    return isatty(STDIN_FILENO) == 1;
}

// Asks on standard error and reads one line; nullopt at the end of input.
std::optional<QString> Ask(const QString& prompt) {
    const QByteArray bytes = prompt.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
    std::fflush(stderr);
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    return QString::fromStdString(line).trimmed();
}

class TTerminalDialogs final : public TDialogs {
public:
    int MessageBox(const QString& text, const QString& caption, TMsgIcon, int buttons) override {
        CliError(caption.isEmpty() ? text : caption + QStringLiteral(": ") + text);
        QStringList labels;
        int first = mbNone;
        for (const TButtonWord& b : kButtons)
            if (buttons & b.Button) {
                labels << QString::fromUtf8(b.Label);
                if (first == mbNone)
                    first = b.Button;
            }
        if (first == mbNone)
            first = mbOK;
        if (labels.size() < 2 || !Interactive())
            return first;
        for (;;) {
            const std::optional<QString> answer = Ask(labels.join(u'/') + QStringLiteral("? "));
            if (!answer)
                return (buttons & mbCancel) ? mbCancel : first;
            for (const TButtonWord& b : kButtons)
                if (buttons & b.Button)
                    for (const char* key : b.Keys)
                        if (answer->compare(QString::fromUtf8(key), Qt::CaseInsensitive) == 0)
                            return b.Button;
        }
    }

    bool InputBox(const QString& caption, const QString& prompt, QString& value) override {
        if (!Interactive())
            return false;
        const QString shown = value.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(value);
        const std::optional<QString> answer =
            Ask(caption + QStringLiteral(": ") + prompt + shown + QStringLiteral(" "));
        if (!answer)
            return false;
        if (!answer->isEmpty())
            value = *answer;
        return true;
    }

    QString OpenFile(const QString& caption, const QString&, const QString&) override {
        return AskPath(caption);
    }
    QString SaveFile(const QString& caption, const QString&, const QString&) override {
        return AskPath(caption);
    }
    QString ChooseFolder(const QString& caption, const QString&) override { return AskPath(caption); }

    int ShowModal(const QString& formName, QVariantMap&) override {
        CliError(QStringLiteral("окно %1 в командной строке не показывается").arg(formName));
        return mrCancel;
    }

private:
    static QString AskPath(const QString& caption) {
        if (!Interactive())
            return {};
        return Ask(caption + QStringLiteral(" (путь): ")).value_or(QString());
    }
};

} // namespace

std::unique_ptr<TDialogs> CreateTerminalDialogs() {
    return std::make_unique<TTerminalDialogs>();
}

} // namespace sonaris::cli
