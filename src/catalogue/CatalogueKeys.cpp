#include "catalogue/CatalogueKeys.h"

#include "core/Encoding.h"

#include <QHashFunctions>
#include <algorithm>
#include <array>
#include <bit>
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

// One replacement, both sides as folded code page bytes; the replacement is
// never longer than what it replaces, so it is applied in place. A match
// starts with one of two bytes (the same one twice when the first letter has
// no case pair), which the scan looks for first.
struct TReplacement {
    std::string Find;
    std::string Replace;
    char First;
    char FirstOther;
};

// The replacements in order, with tables that tell from one pass over a text
// which of them can match it at all: bit i of Starts[b] is set when byte b
// can start replacement i, and of Seconds[b] when b can follow the space
// that replacement i starts with.
struct TReplacements {
    std::vector<TReplacement> List;
    std::array<std::uint32_t, 256> Starts{};
    std::array<std::uint32_t, 256> Seconds{};
    std::uint32_t NeedSecond = 0; // the replacements that start with a space and go on
};

// The bytes that fold to the folded byte b: itself and maybe its capital.
template <class TFunc> void ForEachSource(unsigned char b, const TFunc& f) {
    f(b);
    const auto capital = static_cast<unsigned char>(b - 32);
    if (capital != b && Fold(capital) == b)
        f(capital);
}

TReplacements MakeReplacements(std::initializer_list<std::pair<const char16_t*, const char16_t*>> list) {
    TReplacements out;
    for (const auto& [from, to] : list) {
        const QByteArray find = ToCp1251(QStringView(from));
        const QByteArray replace = ToCp1251(QStringView(to));
        Q_ASSERT(!find.isEmpty() && replace.size() <= find.size());
        TReplacement r{find.toStdString(), replace.toStdString(), 0, 0};
        for (char& c : r.Find)
            c = static_cast<char>(Fold(static_cast<unsigned char>(c)));
        const auto first = static_cast<unsigned char>(r.Find[0]);
        r.First = r.FirstOther = static_cast<char>(first);
        const std::uint32_t bit = std::uint32_t(1) << out.List.size();
        ForEachSource(first, [&](unsigned char b) {
            out.Starts[b] |= bit;
            if (b != first)
                r.FirstOther = static_cast<char>(b);
        });
        if (first == ' ' && r.Find.size() > 1) {
            out.NeedSecond |= bit;
            ForEachSource(static_cast<unsigned char>(r.Find[1]),
                          [&](unsigned char b) { out.Seconds[b] |= bit; });
        }
        out.List.push_back(std::move(r));
    }
    Q_ASSERT(out.List.size() <= 32);
    return out;
}

// The first place in [from, end) where a match of r may start, or null.
const char* Candidate(const char* from, const char* end, const TReplacement& r) {
    if (from >= end)
        return nullptr;
    if (r.First == r.FirstOther)
        return static_cast<const char*>(std::memchr(from, r.First, std::size_t(end - from)));
    for (; from < end; ++from)
        if (*from == r.First || *from == r.FirstOther)
            return from;
    return nullptr;
}

// The first match of r in [from, end) (end: the last place a match fits, plus one).
const char* NextMatch(const char* from, const char* end, const TReplacement& r) {
    for (const char* at = Candidate(from, end, r); at; at = Candidate(at + 1, end, r)) {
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

// Appends the code page bytes of s. ASCII and the basic Cyrillic letters map
// directly; every other character goes through the shared conversion.
void AppendCp1251(QStringView s, std::string& out) {
    for (const QChar c : s) {
        const char16_t u = c.unicode();
        if (u < 0x80)
            out += static_cast<char>(u);
        else if (u >= 0x410 && u <= 0x44F)
            out += static_cast<char>(u - 0x410 + 0xC0);
        else if (u == 0x451) // ё
            out += static_cast<char>(0xB8);
        else if (u == 0x401) // Ё
            out += static_cast<char>(0xA8);
        else
            out += ToCp1251(QStringView(&c, 1)).at(0);
    }
}

// Lower case and letters only on the code page's bytes, as LettersOnly does on
// text: keeps a-z, а-я and ё, drops a letter equal to the one kept before it.
// Every other letter of the code page lower-cases to one outside that set.
void LowerLettersOnly(std::string& text) {
    std::size_t write = 0;
    unsigned char last = 0;
    for (const char c : text) {
        auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 0xC0 && b <= 0xDF))
            b = static_cast<unsigned char>(b + 32);
        else if (b == 0xA8) // Ё
            b = 0xB8;
        const bool letter = (b >= 'a' && b <= 'z') || b >= 0xE0 || b == 0xB8;
        if (letter && b != last) {
            text[write++] = static_cast<char>(b);
            last = b;
        }
    }
    text.resize(write);
}

const TReplacements& CatalogueReplacements() {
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
    return replacements;
}

const TReplacements& TrackReplacements() {
    static const TReplacements replacements = MakeReplacements({
        {u"ё", u"е"},
        {u"&", u"и"},
        {u" feat", u""},
        {u" ft", u""},
        {u"й", u"и"},
        {u" и ", u""},
    });
    return replacements;
}

// The replacements that can match text: their first byte is in it and, for
// those starting with a space, so is a space followed by their second byte.
std::uint32_t MayMatch(std::string_view text, const TReplacements& replacements) {
    std::uint32_t starts = 0;
    std::uint32_t seconds = 0;
    unsigned char before = 0;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        starts |= replacements.Starts[b];
        seconds |= before == ' ' ? replacements.Seconds[b] : 0;
        before = b;
    }
    return starts & (~replacements.NeedSecond | seconds);
}

void Finish(TKeyBuffer& key, const TReplacements& replacements) {
    std::uint32_t may = MayMatch(key.Text, replacements);
    for (std::size_t i = 0; i < replacements.List.size(); ++i)
        // A change can bring new neighbours together: look again.
        if ((may >> i & 1) && ReplaceAllFolded(key.Text, replacements.List[i]))
            may = MayMatch(key.Text, replacements);
    LowerLettersOnly(key.Text);
    key.Hash = HashKeyText(key.Text);
}

QString ToText(const TKeyBuffer& key) {
    return FromCp1251(QByteArrayView(key.Text.data(), qsizetype(key.Text.size())));
}

} // namespace

std::uint64_t HashKeyText(std::string_view text) {
    // Keys are short: eight bytes at a time, multiplied in, then splitmix64's
    // finaliser so that the low bits the tables use depend on every byte.
    static const std::uint64_t seed = QHashSeed::globalSeed();
    std::uint64_t h = seed ^ (text.size() * 0x9E3779B97F4A7C15ULL);
    std::size_t i = 0;
    for (std::uint64_t word = 0; i < text.size(); i += 8) {
        const std::size_t n = std::min<std::size_t>(8, text.size() - i);
        word = 0;
        std::memcpy(&word, text.data() + i, n);
        h = std::rotl((h ^ word) * 0xBF58476D1CE4E5B9ULL, 29);
    }
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ULL;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBULL;
    return h ^ (h >> 31);
}

void MakeCatalogueKey(QStringView s, TKeyBuffer& key) {
    key.Text.clear();
    AppendCp1251(s, key.Text);
    Finish(key, CatalogueReplacements());
}

void MakeTrackKey(QStringView artist, QStringView title, TKeyBuffer& key) {
    key.Text.clear();
    AppendCp1251(artist, key.Text);
    key.Text += ' ';
    AppendCp1251(title, key.Text);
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
    AppendCp1251(s, key.Text);
    Finish(key, TrackReplacements());
    return ToText(key);
}

} // namespace sonaris
