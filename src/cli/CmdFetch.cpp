// "fetch URL [-o FILE]": one GET with a one-off client, printing the status,
// the headers received and the body (or writing the body to FILE). For
// checking what a proxy or a connect-to rule does.
#include "cli/CliCommand.h"
#include "net/HttpClient.h"

#include <QDir>
#include <cstdio>

namespace sonaris::cli {
namespace {

// Prints the status line, then one line per received header as "name: value"; the header bytes are
// read as Latin-1 and every line goes through Visible before printing.
void PrintHead(const THttpResponse& answer) {
    CliPrint(Visible(answer.StatusLine));
    for (const auto& h : answer.Headers)
        CliPrint(
            Visible(QString::fromLatin1(h.first) + QStringLiteral(": ") + QString::fromLatin1(h.second)));
}

int Fetch(TCliContext& Ctx) {
    QStringList args = Ctx.Args;
    // The -o option is taken out first, so exactly one word, the address, must remain for
    // ExpectWords.
    const QString output = TakeOption(args, QStringLiteral("-o"));
    ExpectWords(args, 1, 1);
    const QString url = args.first();
    if (!url.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
        !url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        throw ECliUsage(QStringLiteral("адрес должен начинаться с http:// или https://"));

    auto client = CreateHttpClient(true);
    try {
        if (!output.isEmpty()) {
            // With -o the body goes to the file through GetToFile, and only the head is printed,
            // followed by the saved path in native separators.
            PrintHead(GetToFile(*client, url, output));
            CliPrint(QStringLiteral("Сохранено в %1").arg(QDir::toNativeSeparators(output)));
            return ecOk;
        }
        const THttpResponse answer = client->Get(url);
        PrintHead(answer);
        // An empty line separates the headers from the body.
        CliPrint(QString());
        // stdout is flushed before and after the raw write, so text already buffered there comes
        // out ahead of the body bytes.
        std::fflush(stdout);
        // The body is written as raw bytes with no text conversion, so binary bodies come out
        // unchanged.
        std::fwrite(answer.Body.constData(), 1, size_t(answer.Body.size()), stdout);
        std::fflush(stdout);
        return ecOk;
    } catch (const EHttpProtocolError& e) {
        CliError(Visible(e.Message()));
        // A protocol error may carry a Location; it is shown only when non-empty.
        if (!e.Location().isEmpty())
            CliError(QStringLiteral("Location: %1").arg(Visible(e.Location())));
        return ecFailure;
    } catch (const EHttpError& e) {
        CliError(QStringLiteral("Ошибка: %1").arg(e.Message()));
        return ecFailure;
    }
}

const bool registered = RegisterCliCommand(
    {QStringLiteral("fetch"), QStringLiteral("один запрос GET: статус, заголовки и тело ответа"),
     QStringLiteral("fetch АДРЕС [-o ФАЙЛ]"), &Fetch});

} // namespace
} // namespace sonaris::cli
