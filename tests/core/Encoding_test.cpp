/*
 * Checks the Cyrillic codecs: CP1251 and KOI8-R round trips, how characters CP1251 lacks are
 * folded or replaced, and the stored-text reader that takes UTF-8 with or without a BOM as well as
 * plain CP1251 bytes.
 */
#include "core/Encoding.h"

#include "Printers.h"

#include <gtest/gtest.h>

using namespace sonaris;

TEST(Cp1251, RoundTripAndFolding) {
    const QString cyr = "Съешь же ещё этих мягких французских булок, ЁЖ № «»—";
    EXPECT_TRUE(FitsCp1251(cyr));
    EXPECT_EQ(FromCp1251(ToCp1251(cyr)), cyr);
    EXPECT_EQ(ToCp1251(u"Я"), QByteArray("\xDF"));
    // Accented Latin folds to its base letter; what has none becomes "?".
    EXPECT_FALSE(FitsCp1251(u"é"));
    EXPECT_EQ(FromCp1251(ToCp1251(u"Beyoncé 周")), "Beyonce ?");
    // Every byte decodes to something and back to itself.
    QByteArray all;
    // All 256 byte values, so decoding and re-encoding is checked across the whole code page.
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(ToCp1251(FromCp1251(all)), all);
}

TEST(Koi8, RoundTrip) {
    const QString text = "Привет, Мир! ёЁ";
    EXPECT_EQ(FromKoi8(ToKoi8(text)), text);
    EXPECT_EQ(ToKoi8(u"А"), QByteArray("\xE1"));
}

TEST(StoredText, BomUtf8AndWindowsFiles) {
    const QString text = "Ёлка 周杰伦";
    const QByteArray stored = EncodeStoredText(text);
    EXPECT_TRUE(stored.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(DecodeStoredText(stored), text);
    EXPECT_EQ(DecodeStoredText(text.toUtf8()), text);
    // CP1251 bytes with no BOM are still read back as the right Cyrillic text.
    EXPECT_EQ(DecodeStoredText(ToCp1251(u"Ёлка")), "Ёлка");
}
