/*
 * Reads and writes m3u text. M3uTrackNames decodes stored bytes and takes captions from the
 * #EXTINF lines. M3uEntry and M3uBytes build lines and join them with CR LF, passing each text
 * through OneLine so a caption or path cannot split into lines of its own.
 */
#include "core/M3uPlaylist.h"

#include "core/Encoding.h"
#include "core/TextCutting.h"

namespace sonaris {
namespace {

// A line break inside a name would start a line of its own in the file.
QString OneLine(QString text) {
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

QStringList M3uTrackNames(const QByteArray& bytes) {
    QStringList names;
    const QString text = DecodeStoredText(bytes);
    for (QString line : text.split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.contains(QLatin1String("#EXTINF")))
            continue;
        // The " - " is replaced before the cut at the comma: "#EXTINF:123,Artist - Title" becomes
        // "Artist Title".
        line = ReplaceAllUnicode(line, QStringLiteral(" - "), QStringLiteral(" "), true);
        if (line.contains(QLatin1Char(',')))
            CutAtDelimiter(line, QStringLiteral(","), true, true);
        names << line;
    }
    return names;
}

QByteArray M3uBytes(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += OneLine(line).toUtf8() + "\r\n";
    return bytes;
}

QStringList M3uEntry(const QString& caption, const QString& relativePath) {
    return {QStringLiteral("#EXTINF:0,") + OneLine(caption), OneLine(relativePath)};
}

} // namespace sonaris
