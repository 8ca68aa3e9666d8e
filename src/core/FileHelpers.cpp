// File names, file facts, list formats and the desktop helpers.
#include "core/FileHelpers.h"

#include "core/Encoding.h"
#include "core/Errors.h"
#include "core/NameCutting.h"
#include "core/Shell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <cmath>

namespace sonaris {
namespace {

constexpr qsizetype kNameLimitBytes = 255; // bytes of one file name

QString CannotRead(const QString& path) {
    return QStringLiteral("Не удалось прочитать файл \"%1\"").arg(QDir::toNativeSeparators(path));
}

// The extension with its dot: from the last dot of the name on, or empty.
QString ExtensionOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

} // namespace

QString MakeUniqueFileName(const QString& Path) {
    const QString& path = Path;
    const qsizetype slash = path.lastIndexOf(u'/');
    if (slash < 0 || !QFileInfo(path.left(slash + 1)).isDir())
        return Path;
    // A path naming a folder ("…/Music/") comes back as the folder's own name;
    // an existing folder does not count as a clash.
    if (slash == path.size() - 1)
        return slash > 0 ? path.left(slash) : path;
    const QString dir = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    const QString ext = ExtensionOf(name);
    const QString base = name.left(name.size() - ext.size());

    qsizetype a = base.size();
    while (a > 0 && base[a - 1].isDigit() && base[a - 1].unicode() < 128)
        --a;
    qint64 k = 0;
    if (a == 0) {
        a = base.size(); // every character a digit: the number is appended
    } else if (a < base.size()) {
        bool ok = false;
        k = base.mid(a).toLongLong(&ok);
        if (!ok) { // more digits than a number holds: count on after all of them
            a = base.size();
            k = 0;
        }
    }
    QString result = path;
    while (QFileInfo::exists(result)) {
        const QString number = QString::number(++k);
        // A name at the file system's limit gives up its last characters to the number.
        const QString stem = CutToUtf8Bytes(base.left(a), kNameLimitBytes - (number + ext).toUtf8().size());
        result = dir + stem + number + ext;
    }
    return result;
}

QString FileNameFromUrl(const QString& Url) {
    const QString u = Url.section(u'?', 0, 0);
    const QString name = u.mid(u.lastIndexOf(u'/') + 1);
    return name.isEmpty() ? QStringLiteral("unknown.htm") : name;
}

QString LastUrlSegment(const QString& S) {
    return S.mid(S.lastIndexOf(u'/') + 1);
}

QString FileUrlToPath(const QString& Url) {
    if (!Url.startsWith(QLatin1String("file:///")))
        return Url;
    QString path = QUrl::fromPercentEncoding(Url.mid(7).toUtf8());
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

qint64 FileSizeOf(const QString& Path) {
    const QFileInfo info(Path);
    if (!info.exists() || info.isDir())
        return -2;
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.size();
}

QString DetectImageType(const QString& Path) {
    QFile file(Path);
    if (!file.open(QIODevice::ReadOnly))
        throw ESonarisError(CannotRead(Path));
    const QByteArray head = file.read(16);
    if (head.startsWith("GIF8"))
        return head.size() >= 10 && head[8] == '\x39' && head[9] == '\0' ? QStringLiteral("Gif89")
                                                                         : QStringLiteral("Gif");
    if (head.startsWith("BM"))
        return QStringLiteral("Bmp");
    if (head.startsWith("\x89PNG"))
        return QStringLiteral("Png");
    if (head.startsWith("\xFF\xD8"))
        return QStringLiteral("Jpg");
    return QStringLiteral("NoImage");
}

QString SecondsToTime(qint64 Seconds) {
    if (Seconds < 0)
        return u'-' + SecondsToTime(-Seconds);
    return QStringLiteral("%1:%2").arg(Seconds / 60).arg(Seconds % 60, 2, 10, QLatin1Char('0'));
}

QString BytesToMegabytes(qint64 Bytes) {
    // Two decimals, halves to even (the default rounding mode of nearbyint).
    const double megabytes = std::nearbyint(static_cast<double>(Bytes) / 1048576.0 * 100.0) / 100.0;
    return QString::number(megabytes, 'g', 15).replace(u'.', u',') + QStringLiteral(" мб");
}

quint32 MakeRGB(int Red, int Green, int Blue) {
    return static_cast<quint32>(Red) + static_cast<quint32>(Green) * 256u +
           static_cast<quint32>(Blue) * 65536u;
}

QString SpecialFolderPath(TSpecialFolder Folder) {
    QStandardPaths::StandardLocation location = QStandardPaths::GenericDataLocation;
    switch (Folder) {
    case TSpecialFolder::sfLocalAppData:
        location = QStandardPaths::GenericDataLocation;
        break;
    case TSpecialFolder::sfDownloads:
        location = QStandardPaths::DownloadLocation;
        break;
    case TSpecialFolder::sfMusic:
        location = QStandardPaths::MusicLocation;
        break;
    case TSpecialFolder::sfPictures:
        location = QStandardPaths::PicturesLocation;
        break;
    case TSpecialFolder::sfDocuments:
        location = QStandardPaths::DocumentsLocation;
        break;
    }
    QString path = QStandardPaths::writableLocation(location);
    if (path.isEmpty() || !QDir().mkpath(path))
        return {};
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

bool ShowFileInExplorer(const QString& Path) {
    if (!QFileInfo::exists(Path))
        return false;
    Shell().ShowInFolder(Path);
    return true;
}

QString StreamToString(const QByteArray& Stream) {
    return DecodeStoredText(Stream);
}

} // namespace sonaris
