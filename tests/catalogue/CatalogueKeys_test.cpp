#include "PlainKeys.h"

#include "catalogue/CatalogueKeys.h"
#include "catalogue/HashSlots.h"
#include "core/Encoding.h"
#include "core/TextCutting.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <random>

namespace sonaris {
namespace {

struct TKeyCase {
    const char* Text;
    const char* Catalogue;
    const char* Track;
};

TEST(CatalogueKeys, NormaliseAsTheGroupingRulesSay) {
    const TKeyCase cases[] = {
        {"Сплин", "сплин", "сплин"},
        {"сплин!", "сплин", "сплин"},
        {"Часть 1", "часть", "часть"},
        {"AC/DC", "acdc", "acdc"},
        {"Abba", "aba", "aba"},
        // "ё" reads as "е", but a capital Ё is not matched and survives.
        {"Моё сердце", "моесердце", "моесердце"},
        {"Ёлка", "ёлка", "ёлка"},
        {"ёлка", "елка", "елка"},
        // "й" and "Й" read as "и"; "&" becomes "и" and " и " between words goes.
        {"ЙОРШ", "иорш", "иорш"},
        {"A & B", "ab", "ab"},
        {"A и B", "ab", "ab"},
        {"A И B", "ab", "ab"},
        // The feat markers in any letter case; the track key drops them at the
        // start of any word, the catalogue key only as a whole word.
        {"Artist feat. Other", "artistother", "artistother"},
        {"X FEAT Y", "xy", "xy"},
        {"A Ft B", "ab", "ab"},
        {"A ft. B", "ab", "ab"},
        {"Foo feat.Bar", "fofeatbar", "fobar"},
        {"X ft", "xft", "x"},
        {"Daft Punk", "daftpunk", "daftpunk"},
        // Letters outside code page 1251 fold to their base letter or vanish.
        {"Beyoncé", "beyonce", "beyonce"},
        {"Björk", "bjork", "bjork"},
        {"東京", "", ""},
        {"", "", ""},
        {"123 !!!", "", ""},
    };
    for (const TKeyCase& c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        EXPECT_EQ(CatalogueKey(text), QString::fromUtf8(c.Catalogue)) << c.Text;
        EXPECT_EQ(TrackKey(text), QString::fromUtf8(c.Track)) << c.Text;
    }
}

// Apart from the replacements, a key is LettersOnly of the text folded to the
// code page: checked for every character of it, alone, doubled and mixed.
TEST(CatalogueKeys, AgreeWithLettersOnlyOverTheWholeCodePage) {
    const QString replaced = QString::fromUtf8("ёйЙ&");
    for (int b = 1; b < 256; ++b) {
        const char byte = char(b);
        const QString c = FromCp1251(QByteArrayView(&byte, 1));
        if (replaced.contains(c))
            continue;
        const QString text = c + "x" + c + c + QString::fromUtf8("Я") + c;
        EXPECT_EQ(CatalogueKey(text), LettersOnly(text)) << b;
        EXPECT_EQ(TrackKey(text), LettersOnly(text)) << b;
    }
}

// Texts assembled from the pieces the rules treat specially (markers in any
// case, at word starts and ends, next to each other), against the plain rules.
TEST(CatalogueKeys, MatchThePlainRulesOnAssembledText) {
    const QStringList pieces = {
        " ",  "  ", "feat",       "FEAT", " feat", " Feat.", " ft", " FT.", "ft ", "ft.",
        ". ", "&",  " и ",        " И ",  "и",     "И",      "ё",   "Ё",    "й",   "Й",
        "е",  "a",  "A",          "b",    "aa",    "Я",      "я",   "1",    "!",   "é",
        "ß",  "東", "\U0001F3B5", "\t",   "x&y",   "ёЁ",     "йй",  "F",    "t",   ".",
    };
    std::mt19937 rng(7);
    TKeyBuffer key;
    for (int round = 0; round < 20000; ++round) {
        QString text;
        const int n = int(rng() % 9);
        for (int i = 0; i < n; ++i)
            text += pieces[rng() % pieces.size()];
        const std::string shown = text.toStdString();
        ASSERT_EQ(CatalogueKey(text), test::PlainCatalogueKey(text)) << shown;
        ASSERT_EQ(TrackKey(text), test::PlainTrackKey(text)) << shown;
        MakeCatalogueKey(text, key);
        ASSERT_EQ(QByteArray::fromStdString(key.Text), ToCp1251(CatalogueKey(text))) << shown;
        ASSERT_EQ(key.Hash, HashBytes(key.Text.data(), key.Text.size())) << shown;
        // The track key of a pair is that of the pair joined by a space.
        const qsizetype cut = text.isEmpty() ? 0 : qsizetype(rng() % text.size());
        MakeTrackKey(text.left(cut), text.mid(cut), key);
        ASSERT_EQ(QByteArray::fromStdString(key.Text),
                  ToCp1251(TrackKey(text.left(cut) + u' ' + text.mid(cut))))
            << shown;
    }
}

} // namespace
} // namespace sonaris
