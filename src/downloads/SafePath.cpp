/*
 * Makes file-name components from arbitrary text. Printable replaces control characters and
 * unpaired surrogates. FitComponent also renames "." and ".." and cuts a name to 255 UTF-8 bytes.
 * ConfinedName turns separators into "_", while ConfinedPath splits on them, and both pass each
 * component through FitComponent.
 */
#include "downloads/SafePath.h"

#include "core/NameCutting.h"

#include <QDir>
#include <QStringList>

namespace sonaris {

namespace {

// The limit is in bytes, not characters; a Cyrillic letter takes two bytes, so about 127 such
// letters fit.
constexpr qsizetype kNameLimitBytes = 255;

qsizetype Utf8Length(QStringView text) {
    return text.toUtf8().size();
}

// A control character makes a name that cannot be typed or shown (NUL even
// cuts it short), and an unpaired surrogate has no bytes in a file name.
QString Printable(const QString& name) {
    QString out = name;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const char16_t c = out[i].unicode();
        // This covers the C0 controls, DEL and the C1 controls.
        if (c < 0x20 || (c >= 0x7f && c < 0xa0))
            out[i] = QLatin1Char('_');
        else if (QChar::isHighSurrogate(c) && i + 1 < out.size() && out[i + 1].isLowSurrogate())
            ++i;
        else if (QChar::isSurrogate(c))
            out[i] = QChar(QChar::ReplacementCharacter);
    }
    return out;
}

QString FitComponent(const QString& raw) {
    const QString name = Printable(raw);
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("_");
    if (Utf8Length(name) <= kNameLimitBytes)
        return name;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // An extension is kept only when the dot is not the first character and the extension, dot
    // included, has at most 16 characters. For example, "x.mp3" keeps ".mp3", while ".bashrc"
    // keeps none.
    const QString ext = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QString();
    const QString stem = name.left(name.size() - ext.size());
    // The stem is cut to 255 bytes minus the extension's bytes, so stem and extension together fit
    // the limit.
    return CutToUtf8Bytes(stem, kNameLimitBytes - Utf8Length(ext)) + ext;
}

} // namespace

QString ConfinedName(const QString& name) {
    QString component = name;
    component.replace(QLatin1Char('/'), QLatin1Char('_'));
    component.replace(QLatin1Char('\\'), QLatin1Char('_'));
    // An empty name is handled here because FitComponent would return it unchanged.
    return component.isEmpty() ? QStringLiteral("_") : FitComponent(component);
}

QString ConfinedPath(const QString& folder, const QString& relative) {
    QString normalised = relative;
    normalised.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts;
    // SkipEmptyParts drops the empty pieces of "a//b" and of a leading slash, so even an absolute
    // relative path ends up under folder.
    for (const QString& part : normalised.split(QLatin1Char('/'), Qt::SkipEmptyParts))
        parts.append(FitComponent(part));
    if (parts.isEmpty())
        parts.append(QStringLiteral("_"));
    QString base = folder;
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    return base + parts.join(QLatin1Char('/'));
}

} // namespace sonaris
