// "play FILE": plays a local MP3 file to its end.
#include "cli/CliCommand.h"
#include "cli/CliPlayback.h"
#include "playback/AudioEngine.h"
#include "playback/AudioStream.h"

#include <QFileInfo>

namespace sonaris::cli {
namespace {

int Run(TCliContext& ctx) {
    // No options are taken, so exactly one word, the path, is accepted.
    ExpectWords(ctx.Args, 1, 1);
    const QString path = ctx.Args.first();
    if (!QFileInfo(path).isFile()) {
        CliError(QStringLiteral("Нет такого файла: %1").arg(path));
        return ecFailure;
    }
    TAudioEngine engine;
    auto stream = TAudioStream::Open(engine, path);
    // A stream that fails to open is reported as not playable.
    if (!stream) {
        CliError(QStringLiteral("Не удается воспроизвести (это не MP3?): %1").arg(path));
        return ecFailure;
    }
    // The file is already whole on disk, so the stream is marked complete before playing.
    stream->SetComplete();
    CliPrint(QFileInfo(path).fileName());
    // The exit code is PlayToEnd's; no per-step callback is passed.
    return PlayToEnd(*stream, {});
}

[[maybe_unused]] const bool registered = RegisterCliCommand(
    {QStringLiteral("play"), QStringLiteral("воспроизвести файл MP3 (Ctrl-C — остановить)"),
     QStringLiteral("play ФАЙЛ"), &Run});

} // namespace
} // namespace sonaris::cli
