/*
 * Computes grouping keys by direct passes: the text goes to code page 1251, each find/replace pair
 * is applied in turn over the whole byte string with case folding, and the result is converted
 * back, lower-cased and reduced by LettersOnly.
 */
#include "PlainKeys.h"

#include "core/Encoding.h"
#include "core/TextCutting.h"

#include <QByteArray>
#include <algorithm>
#include <utility>
#include <vector>

namespace sonaris::test {
namespace {

char FoldByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    // Only A to Z and bytes 0xC0 to 0xDF are lowered, by adding 32; every other byte compares as
    // it is.
    return (b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDF) ? static_cast<char>(b + 32) : c;
}

bool SameFolded(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (FoldByte(a[i]) != FoldByte(b[i]))
            return false;
    return true;
}

QByteArray ReplaceAll(const QByteArray& text, const QByteArray& find, const QByteArray& replace) {
    QByteArray out;
    qsizetype i = 0;
    while (i < text.size()) {
        // Near the end the slice is shorter than find, so the size check fails and the byte is
        // copied. A match skips its whole length, so matches never overlap and inserted text is
        // not searched again.
        if (SameFolded(QByteArrayView(text).sliced(i, std::min(find.size(), text.size() - i)), find)) {
            out += replace;
            i += find.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

QString Key(const QString& s, const std::vector<std::pair<QString, QString>>& replacements) {
    QByteArray text = ToCp1251(s);
    for (const auto& [find, replace] : replacements)
        text = ReplaceAll(text, ToCp1251(find), ToCp1251(replace));
    return LettersOnly(FromCp1251(text).toLower());
}

} // namespace

QString PlainCatalogueKey(const QString& s) {
    return Key(s, {{"ё", "е"},
                   {"&", "и"},
                   {" feat. ", ""},
                   {" feat ", ""},
                   {" ft ", ""},
                   {" ft. ", ""},
                   {"й", "и"},
                   {" и ", ""}});
}

QString PlainTrackKey(const QString& s) {
    // Unlike the catalogue key, " feat" and " ft" are removed without a following space or dot, so
    // "Artist Ft Other" loses only " Ft".
    return Key(s, {{"ё", "е"}, {"&", "и"}, {" feat", ""}, {" ft", ""}, {"й", "и"}, {" и ", ""}});
}

} // namespace sonaris::test
