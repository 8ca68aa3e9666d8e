// "get QUERY [--bitrate N] [--files N] [--auto]": searches, takes the first
// track, probes its files, chooses one and downloads it into AudioPath.
#include "catalogue/BitrateProbe.h"
#include "catalogue/VKAudio.h"
#include "cli/CliCommand.h"
#include "cli/CliSiteLogin.h"
#include "cli/QueueRunner.h"
#include "cli/TerminalDialogs.h"
#include "core/Options.h"
#include "vk/VKApi.h"

#include <QEventLoop>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

namespace sonaris::cli {
namespace {

// The bitrate window as a numbered prompt; every other question goes to the
// terminal dialogs. Without a terminal the window's preselected item is taken.
class TGetDialogs final : public TDialogs {
public:
    int MessageBox(const QString& text, const QString& caption, TMsgIcon icon, int buttons) override {
        return FInner->MessageBox(text, caption, icon, buttons);
    }
    bool InputBox(const QString& caption, const QString& prompt, QString& value) override {
        return FInner->InputBox(caption, prompt, value);
    }
    QString OpenFile(const QString& caption, const QString& filter, const QString& startDir) override {
        return FInner->OpenFile(caption, filter, startDir);
    }
    QString SaveFile(const QString& caption, const QString& filter, const QString& startName) override {
        return FInner->SaveFile(caption, filter, startName);
    }
    QString ChooseFolder(const QString& caption, const QString& startDir) override {
        return FInner->ChooseFolder(caption, startDir);
    }
    int ShowModal(const QString& formName, QVariantMap& data) override {
        if (formName != QLatin1String("FormBitrate"))
            return FInner->ShowModal(formName, data);
        return ChooseVariant(data);
    }

private:
    static int ChooseVariant(QVariantMap& data) {
        // Sorted as the window's list is.
        const QStringList variants = data.value(QStringLiteral("Variants")).toStringList();
        const QVariantList files = data.value(QStringLiteral("VariantFiles")).toList();
        std::vector<std::pair<QString, int>> items;
        for (qsizetype i = 0; i < variants.size() && i < files.size(); ++i)
            items.emplace_back(variants[i], files[i].toInt());
        std::sort(items.begin(), items.end());
        const int preselected = data.value(QStringLiteral("PreselectedFile")).toInt();
        int choice = 0;
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].second == preselected)
                choice = int(i) + 1;

        CliPrint(Visible(data.value(QStringLiteral("Caption")).toString()) +
                 QStringLiteral(" — битрейт [время] размер:"));
        for (size_t i = 0; i < items.size(); ++i)
            CliPrint(QStringLiteral("  %1. %2").arg(i + 1).arg(Visible(items[i].first)));
        if (isatty(STDIN_FILENO) == 1) {
            QTextStream in(stdin);
            for (;;) {
                std::fputs(
                    QStringLiteral("Номер файла (Enter — %1, 0 — отмена): ").arg(choice).toUtf8().constData(),
                    stdout);
                std::fflush(stdout);
                const QString line = in.readLine().trimmed();
                if (line.isNull())
                    return mrCancel;
                if (line.isEmpty() && choice > 0)
                    break;
                bool ok = false;
                const int number = line.toInt(&ok);
                if (ok && number == 0)
                    return mrCancel;
                if (ok && number >= 1 && number <= int(items.size())) {
                    choice = number;
                    break;
                }
            }
        } else if (choice == 0) {
            choice = 1;
        }
        data[QStringLiteral("File")] = items[size_t(choice - 1)].second;
        return mrOk;
    }

    std::unique_ptr<TDialogs> FInner = CreateTerminalDialogs();
};

int TakeNumber(QStringList& args, const QString& name, int minimum, int fallback) {
    const QString text = TakeOption(args, name);
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < minimum)
        throw ECliUsage(QStringLiteral("%1 ждёт целое число от %2").arg(name).arg(minimum));
    return value;
}

int Run(TCliContext& ctx) {
    QStringList args = ctx.Args;
    TOptions& options = AppOptions();
    // For this run only; the settings file is not changed.
    options.NeedBitrate = TakeNumber(args, QStringLiteral("--bitrate"), 1, options.NeedBitrate);
    options.BitrateFileCount = TakeNumber(args, QStringLiteral("--files"), 1, options.BitrateFileCount);
    if (TakeFlag(args, QStringLiteral("--auto")))
        options.AutoBitrate = true;
    const QString email = TakeOption(args, QStringLiteral("--login"));
    ExpectWords(args, 1, -1);
    const QString query = args.join(QLatin1Char(' '));
    SetDialogs(std::make_unique<TGetDialogs>());

    TVKApi api;
    QEventLoop loop;
    api.OnAfterSearch = [&] { loop.quit(); };
    LogInToSite(api, ctx, email);
    api.StartAudioSearch(query, false);
    if (api.SearchThread())
        loop.exec();
    if (api.TrackCount() == 0) {
        CliError(QStringLiteral("Ничего не найдено: %1").arg(query));
        return ecFailure;
    }
    TVKAudio* track = api.TrackAt(0);
    UseDefaultBitrateEvents(*track);
    CliPrint(QStringLiteral("%1 - %2 (файлов: %3)")
                 .arg(Visible(track->Artist()), Visible(track->Title()))
                 .arg(track->FileCount()));

    OpenQueue();
    const auto task = QueueTrackDownload(track, true);
    if (!task) {
        (void)CloseQueue();
        return ecFailure;
    }
    const int code = RunQueue({task});
    return CloseQueue() ? code : ecFailure;
}

[[maybe_unused]] const bool registered =
    RegisterCliCommand({QStringLiteral("get"),
                        QStringLiteral("найти трек, выбрать файл по битрейту и скачать его в папку музыки"),
                        QStringLiteral("get ЗАПРОС [--bitrate N] [--files N] [--auto] [--login EMAIL]"), &Run,
                        [](const QStringList&) { return true; }});

} // namespace
} // namespace sonaris::cli
