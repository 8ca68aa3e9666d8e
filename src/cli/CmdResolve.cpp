// "resolve URL [--quality N]": the video file address and the file name a
// video page address resolves to.
#include "cli/CliCommand.h"
#include "core/Errors.h"
#include "video/VideoLinks.h"

namespace sonaris::cli {
namespace {

int Run(TCliContext& ctx) {
    QStringList args = ctx.Args;
    const QString quality = TakeOption(args, QStringLiteral("--quality"));
    ExpectWords(args, 1, 1);
    const QString link = args.first();
    // Without --quality the format is 1, which the usage text names MP4.
    int format = 1;
    if (!quality.isEmpty()) {
        bool ok = false;
        format = quality.toInt(&ok);
        // Only 0, 1 and 2 are accepted; anything else, or a non-number, is a usage error.
        if (!ok || format < 0 || format > 2)
            throw ECliUsage(QStringLiteral("качество — 0 (FLV), 1 (MP4) или 2 (3GP)"));
    }
    // The link is checked against the known sites before any resolving is tried.
    if (!IsVideoPageLink(link)) {
        CliError(
            QStringLiteral("Ссылка не относится ни к одному известному видеосайту: %1").arg(Visible(link)));
        return ecFailure;
    }
    FullLinkRes res;
    try {
        // --quality only takes effect for YouTube links; other sites ignore it, and a page with no
        // video leaves the address empty, which is checked below.
        if (!quality.isEmpty() && IsYouTubeLink(link))
            res = ResolveYouTube(link, format);
        else
            ResolveVideoLink(link, res);
    } catch (const ESonarisError& e) {
        CliError(QStringLiteral("Ошибка: %1").arg(e.Message()));
        return ecFailure;
    }
    if (res.URL.isEmpty()) {
        CliError(QStringLiteral("Файл видео на странице не найден: %1").arg(Visible(link)));
        return ecFailure;
    }
    // Two lines: the video file address, then the file name.
    CliPrint(Visible(res.URL));
    CliPrint(Visible(res.FileName));
    return ecOk;
}

[[maybe_unused]] const bool registered = RegisterCliCommand(
    {QStringLiteral("resolve"), QStringLiteral("адрес файла и имя для страницы видео известного сайта"),
     QStringLiteral("resolve АДРЕС [--quality 0|1|2]"), &Run});

} // namespace
} // namespace sonaris::cli
