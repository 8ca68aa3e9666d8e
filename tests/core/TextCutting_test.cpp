/*
 * Pins down the text helpers in cases where their results are easy to mistake: cutting at a
 * delimiter, text between markers with and without entity decoding, and stripping spans. It also
 * covers replacement with case folding through the code page, entity decoding, letter and digit
 * folding for keys, the KOI8 look-alike map and file-name cleaning.
 */
#include "core/Encoding.h"
#include "core/TextCutting.h"

#include "Printers.h"

#include <gtest/gtest.h>

using namespace sonaris;

TEST(CutAtDelimiter, RemoveAndIncludeCombinations) {
    struct TCase {
        QString S, Delim;
        // Remove false leaves the text whole; Include puts the delimiter at the end of the head
        // and, when Remove is set, takes it off the front of the rest.
        bool Remove, Include;
        QString Head, Rest;
    } cases[] = {
        {"a=1&b=2", "&", true, false, "a=1", "&b=2"},
        {"a=1&b=2", "&", true, true, "a=1&", "b=2"},
        {"a=1&b=2", "&", false, true, "a=1&", "a=1&b=2"},
        {"a=1&b=2", "#", true, false, "a=1&b=2", "a=1&b=2"},
        // Delimiter at the start: nothing to cut, so the head is the whole text.
        {"&b=2", "&", true, false, "&b=2", "&b=2"},
        // Absent multi-character delimiter with IncludeDelim still counts its length.
        {"abcdef", "xyz", true, true, "ab", "cdef"},
        {"", "&", true, true, "", ""},
    };
    for (const TCase& c : cases) {
        // A copy, since CutAtDelimiter changes the text it is given through the reference.
        QString s = c.S;
        EXPECT_EQ(CutAtDelimiter(s, c.Delim, c.Remove, c.Include), c.Head) << c.S.toStdString();
        EXPECT_EQ(s, c.Rest) << c.S.toStdString();
    }
}

TEST(ExtractBetween, MarkersSearchedFromTheStart) {
    EXPECT_EQ(ExtractBetween("<b>bold</b>", "<b>", "</b>"), "bold");
    EXPECT_EQ(ExtractBetween("x</b>y<b>z", "<b>", "</b>"), ""); // end before start
    EXPECT_EQ(ExtractBetween("abc", "<", ">"), "");             // neither present
    EXPECT_EQ(ExtractBetween("id=42;", "id=", ";"), "42");
    // An absent start counts as position 0: the copy begins where its length ends.
    EXPECT_EQ(ExtractBetween("abc;", "[", ";"), "abc");
    EXPECT_EQ(ExtractBetween("abcdef;", "[[", ";"), "bcdef");
}

TEST(ExtractBetweenDecoded, DecodesAndConsumes) {
    EXPECT_EQ(ExtractBetweenDecoded("title=\"Rock &amp; Roll\" x", "title=\"", "\""), "Rock & Roll");
    EXPECT_EQ(ExtractBetweenDecoded("no end here", "no ", "#"), "");
    // Absent start: its length minus one characters are dropped from the front.
    EXPECT_EQ(ExtractBetweenDecoded("abcdef|", "[[[", "|"), "cdef");

    QString page = "<a>1</a><a>2</a>";
    // ConsumeBetweenDecoded cuts the page up to the value it returns but leaves the end marker, so
    // "1</a><a>2</a>" still holds the next "<a>" for the second call.
    EXPECT_EQ(ConsumeBetweenDecoded(page, "<a>", "</a>"), "1");
    EXPECT_EQ(page, "1</a><a>2</a>");
    EXPECT_EQ(ConsumeBetweenDecoded(page, "<a>", "</a>"), "2");
    EXPECT_EQ(page, "2</a>");
}

TEST(DeleteSpan, StripsTagsUntilNoneAreLeft) {
    QString s = "<b>Hello</b> <i>world</i>";
    // DeleteSpan removes one span per call and returns true while it finds one, so the empty loop
    // strips all four tags.
    while (DeleteSpan(s, "<", ">")) {
    }
    EXPECT_EQ(s, "Hello world");

    QString closedFirst = "a > b < c";
    // The first ">" comes before the first "<", so no span is found and nothing changes.
    EXPECT_FALSE(DeleteSpan(closedFirst, "<", ">"));
    EXPECT_EQ(closedFirst, "a > b < c");

    QString noStart = "abc>";
    EXPECT_FALSE(DeleteSpan(noStart, "<", ">"));
}

TEST(ReplaceAllText, CodePageRoundTripWithCaseFolding) {
    EXPECT_EQ(ReplaceAllText("Привет ПРИВЕТ привет", "привет", "x"), "x x x");
    EXPECT_EQ(ReplaceAllText("aaaa", "aa", "b"), "bb"); // no overlap
    // With the last argument true only the lower-case "a" goes; the first line shows the default
    // matching any case.
    EXPECT_EQ(ReplaceAllText("Aba", "a", "-", true), "Ab-");
    EXPECT_EQ(ReplaceAllText("", "a", "b"), "");
    // An empty search text changes nothing.
    EXPECT_EQ(ReplaceAllText("ab", "", "x"), "ab");
    // The grouping keys rely on the code page's best-fit folding.
    EXPECT_EQ(ReplaceAllText("Café", "x", "y"), "Cafe");
}

TEST(DisplayedText, KeepsCharactersOutsideTheCodePage) {
    EXPECT_EQ(DecodeHtmlEntities("Beyoncé &amp; 周杰伦 &QUOT;ok&quot;"), "Beyoncé & 周杰伦 \"ok\"");
    // Decoding is one pass: "&amp;" becomes "&" and the result is not decoded again.
    EXPECT_EQ(DecodeHtmlEntities("&amp;quot;"), "&quot;");
    EXPECT_EQ(DecodeHtmlEntities("&laquo;Ёлка&raquo; &ndash; &mdash; it&rsquo;s"), "«Ёлка» – — it's");
    // RemoveChars also trims the ends, so the spaces left around the removed characters go.
    EXPECT_EQ(RemoveChars("  Señor – Ω x ", "xΩ"), "Señor –");
    EXPECT_EQ(RemoveChars("ABCabc", "b"), "ACac");
}

TEST(LettersDigitsCase, FoldAsTheKeysNeed) {
    EXPECT_EQ(LettersOnly("Mr. Big 2"), "mrbig");
    // Non-letters go first and then a run of the same letter keeps one, so "a-a" gives "a" and
    // "Балл" ends in a single "л".
    EXPECT_EQ(LettersOnly("a-a"), "a");
    EXPECT_EQ(LettersOnly("ЁЛКА Балл"), "ёлкабал");
    EXPECT_EQ(LettersOnly("123"), "");
    EXPECT_EQ(DigitsOnly("a1 b22-3"), "1223");
    // Each word's first letter is raised and the rest lowered; a word starts only after a space,
    // so "wide" after the hyphen stays lower.
    EXPECT_EQ(CapitalizeWords("hELLO  wORLD-wide мир"), "Hello  World-wide Мир");
}

TEST(Koi8Chars, MapsBothWaysAndLeavesOthers) {
    EXPECT_EQ(kCyrChars.size(), 66);
    EXPECT_EQ(kKoi8Chars.size(), 66);
    EXPECT_EQ(CyrToKoi8Chars("Аё№ x"), "бЈ— x");
    const QString all = kCyrChars.toString();
    // Every character of the map survives the trip there and back.
    EXPECT_EQ(Koi8CharsToCyr(CyrToKoi8Chars(all)), all);
    // The map is what a KOI8-R page looks like when read as code page 1251.
    EXPECT_EQ(FromCp1251(ToKoi8(u"Привет, мир")), CyrToKoi8Chars("Привет, мир"));
}

TEST(CleanFileName, DropsUnsafeCharactersKeepsUnicode) {
    EXPECT_EQ(CleanFileName("AC/DC: Back in Black?"), "ACDC Back in Black");
    // Dropping "/" leaves two spaces, which become one; each pair of spaces is merged once, so the
    // four spaces below give two.
    EXPECT_EQ(CleanFileName("A / B"), "A B");
    EXPECT_EQ(CleanFileName("a    b"), "a  b"); // one pass
    EXPECT_EQ(CleanFileName("\t\"x|y*z\"\r\n"), "xyz");
    EXPECT_EQ(CleanFileName("Кино — Группа крови ★"), "Кино — Группа крови ★");
}
