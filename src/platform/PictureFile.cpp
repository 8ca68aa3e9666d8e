/*
 * Decodes a picture file into a QImage only when its detected type is Jpg, Gif or Png, handing Qt
 * the matching format name. A failed decode throws an ESonarisError that names the file with
 * native separators.
 */
#include "platform/PictureFile.h"

#include "core/Errors.h"
#include "core/FileHelpers.h"

#include <QDir>

namespace sonaris {

QImage LoadPictureAsBitmap(const QString& Path) {
    const QString type = DetectImageType(Path);
    const char* format = type == QLatin1String("Jpg")   ? "JPG"
                         : type == QLatin1String("Gif") ? "GIF"
                         : type == QLatin1String("Png") ? "PNG"
                                                        : nullptr;
    // A type outside the three is not an error: the caller gets a null image.
    if (!format)
        return {};
    QImage image;
    if (!image.load(Path, format))
        throw ESonarisError(
            QStringLiteral("Не удалось прочитать рисунок \"%1\"").arg(QDir::toNativeSeparators(Path)));
    return image;
}

} // namespace sonaris
