/*
 * Converts text to and from single-byte Cyrillic code pages, reads and writes the program's stored
 * text, and swaps characters between two parallel lists. Each code page is one TCodePage, built
 * from iconv on first use and only read afterwards: decoding indexes a 256-entry table, and
 * encoding indexes a table over every UTF-16 unit. DecodeStoredText falls back to code page 1251
 * when the bytes are neither marked nor valid UTF-8.
 */
#include "core/Encoding.h"

#include <QStringDecoder>
#include <array>
#include <iconv.h>
#include <vector>

namespace sonaris {
namespace {

// A single-byte code page as two tables, filled from iconv once.
struct TCodePage {
    std::array<char16_t, 256> ToUnicode{};
    // 0x10000 entries cover every UTF-16 code unit, so c.unicode() always indexes in range. Mapped
    // tells a character mapped to byte 0 apart from one with no byte.
    std::vector<unsigned char> FromUnicode = std::vector<unsigned char>(0x10000, 0);
    std::vector<bool> Mapped = std::vector<bool>(0x10000, false);

    explicit TCodePage(const char* name) {
        iconv_t cd = iconv_open("UTF-16LE", name);
        for (int b = 0; b < 256; ++b) {
            char in = static_cast<char>(b);
            char out[4] = {};
            char* inp = &in;
            char* outp = out;
            size_t inLeft = 1, outLeft = sizeof out;
            char16_t ch = static_cast<char16_t>(b); // unassigned bytes keep their value, as Windows does
            // Only a conversion yielding exactly one UTF-16 unit, with two of the four output
            // bytes used, replaces that value, low byte first as in UTF-16LE.
            if (cd != reinterpret_cast<iconv_t>(-1) &&
                iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1) && outLeft == 2)
                ch = static_cast<char16_t>(static_cast<unsigned char>(out[0]) |
                                           (static_cast<unsigned char>(out[1]) << 8));
            ToUnicode[b] = ch;
            // When two bytes decode to the same character, the lower byte wins for encoding.
            if (!Mapped[ch]) {
                FromUnicode[ch] = static_cast<unsigned char>(b);
                Mapped[ch] = true;
            }
        }
        if (cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(cd);
    }

    // A character the code page lacks becomes its base letter when it has one, else "?".
    unsigned char Encode(QChar c) const {
        if (Mapped[c.unicode()])
            return FromUnicode[c.unicode()];
        // Only the first unit of the decomposition is tried, which for a precomposed character is
        // its base letter.
        const QString decomposed = c.decomposition();
        if (!decomposed.isEmpty() && Mapped[decomposed[0].unicode()])
            return FromUnicode[decomposed[0].unicode()];
        return '?';
    }

    QByteArray EncodeText(QStringView text) const {
        // One byte per UTF-16 unit, so the output is exactly text.size() long.
        QByteArray out(text.size(), Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            out[i] = static_cast<char>(Encode(text[i]));
        return out;
    }

    QString DecodeText(QByteArrayView bytes) const {
        QString out(bytes.size(), Qt::Uninitialized);
        QChar* p = out.data();
        for (qsizetype i = 0; i < bytes.size(); ++i)
            p[i] = QChar(ToUnicode[static_cast<unsigned char>(bytes[i])]);
        return out;
    }
};

const TCodePage& Cp1251() {
    // Built on the first call; C++ makes that initialisation thread-safe, and later calls only
    // read.
    static const TCodePage page("CP1251");
    return page;
}

const TCodePage& Koi8r() {
    static const TCodePage page("KOI8-R");
    return page;
}

QString MapChars(const QString& s, QStringView from, QStringView to) {
    QString out = s;
    for (QChar& c : out) {
        // Position k in from maps to position k in to, so both lists need the same length; the
        // first match in from wins.
        const qsizetype k = from.indexOf(c);
        if (k >= 0)
            c = to[k];
    }
    return out;
}

} // namespace

const QStringView kCyrChars = u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя№ё";
const QStringView kKoi8Chars = u"бвчздецъйклмнопртуфхжигюыэящшьасБВЧЗДЕЦЪЙКЛМНОПРТУФХЖИГЮЫЭЯЩШЬАС—Ј";

QByteArray ToCp1251(QStringView text) {
    return Cp1251().EncodeText(text);
}
QString FromCp1251(QByteArrayView bytes) {
    return Cp1251().DecodeText(bytes);
}

bool FitsCp1251(QStringView text) {
    const TCodePage& page = Cp1251();
    // Checks direct mapping only, so a character that would fold to its base letter still returns
    // false.
    for (QChar c : text)
        if (!page.Mapped[c.unicode()])
            return false;
    return true;
}

QByteArray ToKoi8(QStringView text) {
    return Koi8r().EncodeText(text);
}
QString FromKoi8(QByteArrayView bytes) {
    return Koi8r().DecodeText(bytes);
}

QByteArray EncodeStoredText(const QString& text) {
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QString DecodeStoredText(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        // Only the first mark is the file's: a second one is text and is kept.
        QStringDecoder utf8(QStringDecoder::Utf8,
                            QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return utf8.decode(QByteArrayView(bytes).sliced(3));
    }
    // Without a mark, valid UTF-8 is taken as is. On any decoding error the whole input is read as
    // code page 1251, which yields a character for every byte.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return FromCp1251(bytes);
}

QString CyrToKoi8Chars(const QString& s) {
    return MapChars(s, kCyrChars, kKoi8Chars);
}
QString Koi8CharsToCyr(const QString& s) {
    return MapChars(s, kKoi8Chars, kCyrChars);
}

} // namespace sonaris
