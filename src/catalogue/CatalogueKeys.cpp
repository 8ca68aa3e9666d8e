#include "catalogue/CatalogueKeys.h"

#include "core/Encoding.h"

#include <QByteArray>
#include <array>
#include <utility>

namespace sonaris {

namespace {

// Case folding of the key search: A-Z and А-Я only. "Ё" (0xA8) and "ё" (0xB8)
// stay apart, so a capital Ё survives the replacements.
unsigned char Fold(char c) {
    const auto b = static_cast<unsigned char>(c);
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDF))
        return static_cast<unsigned char>(b + 32);
    return b;
}

bool MatchesAt(const QByteArray& text, qsizetype at, const QByteArray& find) {
    for (qsizetype k = 0; k < find.size(); ++k)
        if (Fold(text[at + k]) != Fold(find[k]))
            return false;
    return true;
}

// Every occurrence of find, left to right without overlap.
void ReplaceAllFolded(QByteArray& text, const QByteArray& find, const QByteArray& replace) {
    const qsizetype last = text.size() - find.size();
    qsizetype i = 0;
    while (i <= last && !MatchesAt(text, i, find))
        ++i;
    if (i > last)
        return;
    QByteArray out;
    out.reserve(text.size());
    out.append(text.constData(), i);
    while (i < text.size()) {
        if (i <= last && MatchesAt(text, i, find)) {
            out += replace;
            i += find.size();
        } else {
            out += text[i++];
        }
    }
    text = std::move(out);
}

using TReplacements = std::vector<std::pair<QByteArray, QByteArray>>;

TReplacements MakeReplacements(std::initializer_list<std::pair<const char16_t*, const char16_t*>> list) {
    TReplacements out;
    for (const auto& [from, to] : list)
        out.emplace_back(ToCp1251(QStringView(from)), ToCp1251(QStringView(to)));
    return out;
}

// Lower case and letters only on the code page's bytes, as LettersOnly does on
// text: keeps a-z, а-я and ё, drops a letter equal to the one kept before it.
// Every other letter of the code page lower-cases to one outside that set.
QString LowerLettersOnly(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    unsigned char last = 0;
    for (const char c : text) {
        auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDF))
            b = static_cast<unsigned char>(b + 32);
        else if (b == 0xA8) // Ё
            b = 0xB8;
        const bool letter = (b >= 'a' && b <= 'z') || b >= 0xE0 || b == 0xB8;
        if (letter && b != last) {
            out += static_cast<char>(b);
            last = b;
        }
    }
    return FromCp1251(out);
}

QString Key(const QString& s, const TReplacements& replacements) {
    QByteArray text = ToCp1251(s);
    for (const auto& [from, to] : replacements)
        ReplaceAllFolded(text, from, to);
    return LowerLettersOnly(text);
}

} // namespace

QString CatalogueKey(const QString& s) {
    static const TReplacements replacements = MakeReplacements({
        {u"ё", u"е"},
        {u"&", u"и"},
        {u" feat. ", u""},
        {u" feat ", u""},
        {u" ft ", u""},
        {u" ft. ", u""},
        {u"й", u"и"},
        {u" и ", u""},
    });
    return Key(s, replacements);
}

QString TrackKey(const QString& s) {
    static const TReplacements replacements = MakeReplacements({
        {u"ё", u"е"},
        {u"&", u"и"},
        {u" feat", u""},
        {u" ft", u""},
        {u"й", u"и"},
        {u" и ", u""},
    });
    return Key(s, replacements);
}

} // namespace sonaris
