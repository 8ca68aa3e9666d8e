#include "downloads/AddLinks.h"

#include "core/FileHelpers.h"
#include "core/Options.h"
#include "core/Regex.h"
#include "downloads/SafePath.h"

namespace sonaris {

QStringList FindLinks(const QString& text) {
    static const TRegex pattern(
        // The last character is one a link can end in, so a full stop or
        // comma after a link stays with the sentence.
        QStringLiteral("((?:https?|ftp|file)://[-A-Z0-9+&@#/%?()=~_|$!:,.;]*[A-Z0-9+&@#/%=~_|$])"),
        TRegex::rfCaseless | TRegex::rfDotAll);
    QStringList links;
    pattern.ForEachMatch(text, [&links](const TRegexMatch& match) {
        links << match.Group(1);
        return true;
    });
    return links;
}

std::shared_ptr<TDLInfo> QueueLink(const QString& link) {
    const QString path =
        MakeUniqueFileName(ConfinedPath(AppOptions().DefaultPath, ConfinedName(FileNameFromUrl(link))));
    return TDLInfo::AddDownload(link, path, dsQueued);
}

} // namespace sonaris
