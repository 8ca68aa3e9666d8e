/*
 * Checks FormatText, which fills a printf-like template from a QVariantList: indexed "%N:s",
 * sequential "%s", width and precision, "%d" numbers and "%%". Templates that do not match their
 * arguments must throw ESonarisError.
 */
#include "core/Errors.h"
#include "core/Format.h"

#include "Printers.h"

#include <gtest/gtest.h>

using namespace sonaris;

TEST(FormatText, IndexedSequentialAndWidths) {
    const QVariantList args{"Кино", "Звезда"};
    struct TCase {
        QString Template, Out;
    } cases[] = {
        {"%0:s\\%0:s - %1:s [битрейт].mp3", "Кино\\Кино - Звезда [битрейт].mp3"},
        {"%s - %s", "Кино - Звезда"},
        {"%1:s %0:s %s", "Звезда Кино Звезда"}, // the next plain %s follows the last index
        {"100%% %s", "100% Кино"},
        {"[%6s][%-7s][%0:.2s]", "[  Кино][Звезда ][Ки]"},
        {"no args", "no args"},
        {"", ""},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FormatText(c.Template, args), c.Out) << c.Template.toStdString();

    const QVariantList numbers{7, qlonglong(-42), 320};
    // "%.3d" pads with zeros to three digits (5 becomes 005); "%5d" right-aligns in five columns
    // and "%-4d" left-aligns in four.
    EXPECT_EQ(FormatText("%d|%d|%2:d|%.3d|%5d|%-4d|", {7, qlonglong(-42), 320, 5, 6, 8}),
              "7|-42|320|005|    6|8   |");
    // "%.4d" turns 7 into 0007; the following "%s" takes the next argument, -42, as text.
    EXPECT_EQ(FormatText("%.4d %s", numbers), "0007 -42");
}

TEST(FormatText, BadTemplatesAreReported) {
    const QVariantList args{"a", "b"};
    // In order: index past the list, more "%s" than arguments, "%d" given text, unknown type "x",
    // a lone "%", a width with no type, an index with no type.
    for (const char* bad : {"%2:s", "%s%s%s", "%d", "%x", "%", "%5", "%0:"})
        EXPECT_THROW(FormatText(bad, args), ESonarisError) << bad;
}
