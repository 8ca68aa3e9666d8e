/*
 * Answers the engine's TDialogs questions on the terminal. Each question prints its text, and when
 * standard input is a terminal (Interactive) it reads answers line by line through AskOn, which
 * always reads std::cin whichever stream carries the prompt. Message boxes and text prompts go to
 * standard error, while the numbered bitrate and quality lists go to standard output. Without a
 * terminal no line is read: MessageBox returns its first offered button, ChooseFile its
 * preselected item, ChooseVideoQuality result 13, and the other questions report cancellation.
 */
#include "cli/TerminalDialogs.h"

#include "cli/CliCommand.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <unistd.h>

namespace sonaris::cli {
namespace {

// One message-box button: its shown label and up to three typed words that select it, compared
// without regard to case.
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
    // isatty returns 1 only for a terminal, so a pipe, a file or a closed descriptor counts as
    // nobody to ask.
    return isatty(STDIN_FILENO) == 1;
}

// Asks on the stream and reads one line; nullopt at the end of input.
std::optional<QString> AskOn(std::FILE* stream, const QString& prompt) {
    const QByteArray bytes = prompt.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stream);
    // Flushed so the prompt appears before getline blocks on standard input.
    std::fflush(stream);
    std::string line;
    if (!std::getline(std::cin, line))
        return std::nullopt;
    return QString::fromStdString(line).trimmed();
}

// Questions asked on standard error.
std::optional<QString> Ask(const QString& prompt) {
    return AskOn(stderr, prompt);
}

// The file choice is asked where its list is printed, on standard output.
std::optional<QString> AskOut(const QString& prompt) {
    return AskOn(stdout, prompt);
}

class TTerminalDialogs final : public TDialogs {
public:
    int MessageBox(const QString& text, const QString& caption, TMsgIcon, int buttons) override {
        CliError(caption.isEmpty() ? text : caption + QStringLiteral(": ") + text);
        QStringList labels;
        // The first offered button in kButtons order becomes the default, and mbOK is used when no
        // known bit is set. For mbYes|mbNo|mbCancel the default is mbYes, and the prompt lists the
        // three labels joined by slashes.
        int first = mbNone;
        for (const TButtonWord& b : kButtons)
            if (buttons & b.Button) {
                labels << QString::fromUtf8(b.Label);
                if (first == mbNone)
                    first = b.Button;
            }
        if (first == mbNone)
            first = mbOK;
        // A single button needs no choice, and without a terminal nobody can answer.
        if (labels.size() < 2 || !Interactive())
            return first;
        for (;;) {
            const std::optional<QString> answer = Ask(labels.join(u'/') + QStringLiteral("? "));
            // End of input closes the box: cancel when offered, else the default.
            if (!answer)
                return (buttons & mbCancel) ? mbCancel : first;
            // Only offered buttons match. With mbYes|mbNo, typing "Y" or "yes" returns mbYes,
            // while an unknown word asks again.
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
        // The current value is shown in brackets, and an empty answer keeps it while still
        // reporting success.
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

    // The bitrate window as a numbered prompt, sorted as the window's list is.
    // Without a terminal the preselected item is taken.
    std::optional<int> ChooseFile(const TBitrateQuestion& question) override {
        std::vector<std::pair<QString, int>> items;
        for (size_t i = 0; i < size_t(question.Variants.size()) && i < question.VariantFiles.size(); ++i)
            items.emplace_back(question.Variants[qsizetype(i)], question.VariantFiles[i]);
        // Pairs sort by text first, compared as strings, so "320 …" comes before "64 …"; equal
        // texts fall back to the file index.
        std::sort(items.begin(), items.end());
        // An empty question still offers one item, file 0, so the indexing below never runs on an
        // empty list.
        if (items.empty())
            items.emplace_back(QString(), 0);
        // choice is the 1-based position of the preselected file after sorting, or 0 when it is
        // absent; it is the number Enter takes.
        size_t choice = 0;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].second == question.PreselectedFile)
                choice = i + 1;

        CliPrint(Visible(question.Caption) + QStringLiteral(" — битрейт [время] размер:"));
        for (size_t i = 0; i < items.size(); ++i)
            CliPrint(QStringLiteral("  %1. %2").arg(i + 1).arg(Visible(items[i].first)));
        if (!Interactive())
            return items[choice == 0 ? 0 : choice - 1].second;
        for (;;) {
            const std::optional<QString> line =
                AskOut(QStringLiteral("Номер файла (Enter — %1, 0 — отмена): ").arg(choice));
            if (!line)
                return std::nullopt;
            // Enter with no preselection is not an answer, and the prompt repeats.
            if (line->isEmpty() && choice > 0)
                return items[choice - 1].second;
            bool ok = false;
            // toInt fails on non-numbers, so text and out-of-range numbers ask again, while 0
            // cancels.
            const int number = line->toInt(&ok);
            if (ok && number == 0)
                return std::nullopt;
            if (ok && number >= 1 && number <= int(items.size()))
                return items[size_t(number - 1)].second;
        }
    }

    // The quality window as a numbered prompt of the qualities the format
    // offers. Without a terminal the high MP4 quality, always offered, is taken.
    std::optional<int> ChooseVideoQuality(const TVideoQualityQuestion& question) override {
        struct TQuality {
            const char* Caption;
            int Result;
            int OnlyForFormat;
        };
        static constexpr TQuality kQualities[] = {
            {"Нормальное качество (FLV)", 11, 0}, {"Высокое качество (FLV)", 12, 35},
            {"Высокое качество (MP4)", 13, 0},    {"HD качество (720p)", 14, 22},
            {"HD качество (1080p)", 15, 37},      {"На телефон (3GP)", 16, 0},
        };
        std::vector<const TQuality*> shown;
        // OnlyForFormat 0 is offered for any format, and other entries only when they equal
        // question.Format. For format 22 the list is results 11, 13, 14 and 16, so answer 3
        // returns 14.
        for (const TQuality& q : kQualities)
            if (q.OnlyForFormat == 0 || q.OnlyForFormat == question.Format)
                shown.push_back(&q);
        CliPrint(Visible(question.Caption) + QStringLiteral(" — Выберите качество:"));
        for (size_t i = 0; i < shown.size(); ++i)
            CliPrint(QStringLiteral("  %1. %2").arg(i + 1).arg(QString::fromUtf8(shown[i]->Caption)));
        if (!Interactive())
            return 13;
        for (;;) {
            const std::optional<QString> line = AskOut(QStringLiteral("Номер (0 — отмена): "));
            if (!line)
                return std::nullopt;
            bool ok = false;
            const int number = line->toInt(&ok);
            if (ok && number == 0)
                return std::nullopt;
            if (ok && number >= 1 && number <= int(shown.size()))
                return shown[size_t(number - 1)]->Result;
        }
    }

    // The command-line program logs in on its own (--login); no window here.
    bool LogIn(const TLoginQuestion&) override {
        CliError(QStringLiteral("окно FormAuth в командной строке не показывается"));
        return false;
    }

    int ShowModal(const QString& formName, QVariantMap&) override {
        CliError(QStringLiteral("окно %1 в командной строке не показывается").arg(formName));
        // The form name is reported and mrCancel returned, leaving data untouched.
        return mrCancel;
    }

private:
    static QString AskPath(const QString& caption) {
        // Without a terminal, or at end of input, the path is empty, which TDialogs treats as
        // cancelled.
        if (!Interactive())
            return {};
        return Ask(caption + QStringLiteral(" (путь): ")).value_or(QString());
    }
};

} // namespace

// Each call returns a new instance owned by the caller.
std::unique_ptr<TDialogs> CreateTerminalDialogs() {
    return std::make_unique<TTerminalDialogs>();
}

} // namespace sonaris::cli
