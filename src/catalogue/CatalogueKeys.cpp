#include "catalogue/CatalogueKeys.h"

#include "core/Encoding.h"

#include <QHashFunctions>
#include <algorithm>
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
// never longer than what it replaces, so it is applied in place.
struct TReplacement {
    std::string Find;
    std::string Replace;
};

using TReplacements = std::vector<TReplacement>;

TReplacements MakeReplacements(std::initializer_list<std::pair<const char16_t*, const char16_t*>> list) {
    TReplacements out;
    for (const auto& [from, to] : list) {
        const QByteArray find = ToCp1251(QStringView(from));
        const QByteArray replace = ToCp1251(QStringView(to));
        Q_ASSERT(replace.size() <= find.size());
        TReplacement r{find.toStdString(), replace.toStdString()};
        for (char& c : r.Find)
            c = static_cast<char>(Fold(static_cast<unsigned char>(c)));
        out.push_back(std::move(r));
    }
    return out;
}

// Every occurrence of r.Find, left to right without overlap. The text is
// written behind the read position, which never falls behind it.
void ReplaceAllFolded(std::string& text, const TReplacement& r) {
    const std::size_t n = text.size();
    const std::size_t m = r.Find.size();
    if (m > n)
        return;
    const auto first = static_cast<unsigned char>(r.Find[0]);
    const std::size_t last = n - m;
    std::size_t read = 0;
    auto matchesAt = [&](std::size_t at) {
        if (Fold(static_cast<unsigned char>(text[at])) != first)
            return false;
        for (std::size_t k = 1; k < m; ++k)
            if (Fold(static_cast<unsigned char>(text[at + k])) != static_cast<unsigned char>(r.Find[k]))
                return false;
        return true;
    };
    while (read <= last && !matchesAt(read))
        ++read;
    if (read > last)
        return;
    std::size_t write = read;
    while (read < n) {
        if (read <= last && matchesAt(read)) {
            text.replace(write, r.Replace.size(), r.Replace);
            write += r.Replace.size();
            read += m;
        } else {
            text[write++] = text[read++];
        }
    }
    text.resize(write);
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

void Finish(TKeyBuffer& key, const TReplacements& replacements) {
    for (const TReplacement& r : replacements)
        ReplaceAllFolded(key.Text, r);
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
