#include "catalogue/CatalogueKeys.h"

#include "catalogue/HashSlots.h"
#include "core/Encoding.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace sonaris {

namespace {

// Case folding of the key search: A-Z and А-Я only. "Ё" (0xA8) and "ё" (0xB8)
// stay apart, so a capital Ё survives the replacements.
unsigned char Fold(unsigned char b) {
    if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDF))
        return static_cast<unsigned char>(b + 32);
    return b;
}

// One word pattern and what replaces it, both as folded code page bytes. Every
// pattern starts with a space and goes on; the replacement is never longer,
// so it is applied in place.
struct TReplacement {
    std::string Find;
    std::string Replace;
};

// The word patterns in order, with a table that tells from one pass over a
// text which of them can match at all: bit i of Seconds[b] is set when byte b
// folds to the byte after the space of pattern i.
struct TReplacements {
    std::vector<TReplacement> List;
    std::array<std::uint32_t, 256> Seconds{};
};

TReplacements MakeReplacements(std::initializer_list<std::pair<const char16_t*, const char16_t*>> list) {
    TReplacements out;
    for (const auto& [from, to] : list) {
        const QByteArray find = ToCp1251(QStringView(from));
        const QByteArray replace = ToCp1251(QStringView(to));
        Q_ASSERT(find.size() > 1 && find[0] == ' ' && replace.size() <= find.size());
        TReplacement r{find.toStdString(), replace.toStdString()};
        for (char& c : r.Find)
            c = static_cast<char>(Fold(static_cast<unsigned char>(c)));
        for (int b = 0; b < 256; ++b)
            if (Fold(static_cast<unsigned char>(b)) == static_cast<unsigned char>(r.Find[1]))
                out.Seconds[b] |= std::uint32_t(1) << out.List.size();
        out.List.push_back(std::move(r));
    }
    Q_ASSERT(out.List.size() <= 32);
    return out;
}

// The next space in [from, end), or null.
const char* Candidate(const char* from, const char* end) {
    return from < end ? static_cast<const char*>(std::memchr(from, ' ', std::size_t(end - from))) : nullptr;
}

// The first match of r in [from, end) (end: the last place a match fits, plus one).
const char* NextMatch(const char* from, const char* end, const TReplacement& r) {
    for (const char* at = Candidate(from, end); at; at = Candidate(at + 1, end)) {
        std::size_t k = 1;
        while (k < r.Find.size() &&
               Fold(static_cast<unsigned char>(at[k])) == static_cast<unsigned char>(r.Find[k]))
            ++k;
        if (k == r.Find.size())
            return at;
    }
    return nullptr;
}

// Every occurrence of r.Find, left to right without overlap; false when there
// is none. The text is written behind the read position, which never falls
// behind it.
bool ReplaceAllFolded(std::string& text, const TReplacement& r) {
    const std::size_t n = text.size();
    const std::size_t m = r.Find.size();
    if (m > n)
        return false;
    char* s = text.data();
    const char* end = s + (n - m + 1);
    const char* match = NextMatch(s, end, r);
    if (!match)
        return false;
    std::size_t read = 0;
    std::size_t write = 0;
    for (; match; match = NextMatch(s + read, end, r)) {
        const auto at = std::size_t(match - s);
        std::memmove(s + write, s + read, at - read);
        write += at - read;
        std::memcpy(s + write, r.Replace.data(), r.Replace.size());
        write += r.Replace.size();
        read = at + m;
    }
    std::memmove(s + write, s + read, n - read);
    text.resize(write + n - read);
    return true;
}

// The single letter replacements, "ё" by "е" and "&" and "й" (any case) by
// "и", change one byte into one byte that starts no word pattern, and the
// word patterns contain none of those bytes, so they are made while encoding:
// the same key as replacing in the rules' order.
unsigned char ReplaceLetter(unsigned char b) {
    switch (b) {
    case 0xB8: // ё
        return 0xE5;
    case '&':
    case 0xE9: // й
    case 0xC9: // Й
        return 0xE8;
    default:
        return b;
    }
}

// Code page bytes with the letter replacements made, directly for the
// characters up to the Cyrillic block; later ones go through the shared
// conversion (a letter outside the code page folds to its base letter).
class TKeyEncoding {
public:
    TKeyEncoding() {
        for (char16_t u = 0; u < kDirect; ++u)
            FDirect[u] = ReplaceLetter(static_cast<unsigned char>(ToCp1251(QStringView(&u, 1)).at(0)));
        // Lower case and letters only on the code page's bytes, as LettersOnly
        // does on text: a-z, а-я and ё are kept; every other letter of the code
        // page lower-cases to one outside that set.
        for (int b = 0; b < 256; ++b) {
            int l = b;
            if ((l >= 'A' && l <= 'Z') || (l >= 0xC0 && l <= 0xDF))
                l += 32;
            else if (l == 0xA8) // Ё
                l = 0xB8;
            const bool letter = (l >= 'a' && l <= 'z') || l >= 0xE0 || l == 0xB8;
            FLetter[b] = letter ? static_cast<unsigned char>(l) : 0;
        }
    }

    void Append(QStringView s, std::string& out) const {
        const std::size_t start = out.size();
        out.resize(start + std::size_t(s.size()));
        char* p = out.data() + start;
        for (const QChar c : s) {
            const char16_t u = c.unicode();
            *p++ = static_cast<char>(
                u < kDirect ? FDirect[u]
                            : ReplaceLetter(static_cast<unsigned char>(ToCp1251(QStringView(&c, 1)).at(0))));
        }
    }

    // Keeps the letters, lower-cased, dropping one equal to the letter kept before it.
    void LowerLettersOnly(std::string& text) const {
        std::size_t write = 0;
        unsigned char last = 0;
        for (const char c : text) {
            const unsigned char l = FLetter[static_cast<unsigned char>(c)];
            if (l != 0 && l != last) {
                text[write++] = static_cast<char>(l);
                last = l;
            }
        }
        text.resize(write);
    }

private:
    static constexpr char16_t kDirect = 0x460;
    std::array<unsigned char, kDirect> FDirect{};
    std::array<unsigned char, 256> FLetter{};
};

const TKeyEncoding& KeyEncoding() {
    static const TKeyEncoding encoding;
    return encoding;
}

// The word patterns of the rules, in their order.
const TReplacements& CatalogueReplacements() {
    static const TReplacements replacements = MakeReplacements({
        {u" feat. ", u""},
        {u" feat ", u""},
        {u" ft ", u""},
        {u" ft. ", u""},
        {u" и ", u""},
    });
    return replacements;
}

const TReplacements& TrackReplacements() {
    static const TReplacements replacements = MakeReplacements({
        {u" feat", u""},
        {u" ft", u""},
        {u" и ", u""},
    });
    return replacements;
}

// The patterns that can match text: those whose second byte follows a space.
std::uint32_t MayMatch(std::string_view text, const TReplacements& replacements) {
    std::uint32_t may = 0;
    for (std::size_t i = 1; i < text.size(); ++i)
        may |= text[i - 1] == ' ' ? replacements.Seconds[static_cast<unsigned char>(text[i])] : 0;
    return may;
}

void Finish(TKeyBuffer& key, const TReplacements& replacements) {
    std::uint32_t may = MayMatch(key.Text, replacements);
    for (std::size_t i = 0; i < replacements.List.size(); ++i)
        // A change can bring new neighbours together: look again.
        if ((may >> i & 1) && ReplaceAllFolded(key.Text, replacements.List[i]))
            may = MayMatch(key.Text, replacements);
    KeyEncoding().LowerLettersOnly(key.Text);
    key.Hash = HashBytes(key.Text.data(), key.Text.size());
}

QString ToText(const TKeyBuffer& key) {
    return FromCp1251(QByteArrayView(key.Text.data(), qsizetype(key.Text.size())));
}

} // namespace

void MakeCatalogueKey(QStringView s, TKeyBuffer& key) {
    key.Text.clear();
    KeyEncoding().Append(s, key.Text);
    Finish(key, CatalogueReplacements());
}

void MakeTrackKey(QStringView artist, QStringView title, TKeyBuffer& key) {
    key.Text.clear();
    KeyEncoding().Append(artist, key.Text);
    key.Text += ' ';
    KeyEncoding().Append(title, key.Text);
    Finish(key, TrackReplacements());
}

QString CatalogueKey(const QString& s) {
    TKeyBuffer key;
    MakeCatalogueKey(s, key);
    return ToText(key);
}

QString TrackKey(const QString& s) {
    TKeyBuffer key;
    key.Text.clear();
    KeyEncoding().Append(s, key.Text);
    Finish(key, TrackReplacements());
    return ToText(key);
}

} // namespace sonaris
