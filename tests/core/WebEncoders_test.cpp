/*
 * Checks the URL and HTML codecs on the exact forms they must produce: which bytes UrlEncode
 * leaves alone, and how UrlDecode reads "+", "%%" and bytes that are not UTF-8. It also covers
 * what UrlDecode does on bad escapes and which entity forms HtmlDecode turns into characters.
 */
#include "core/Encoding.h"
#include "core/WebEncoders.h"

#include "Printers.h"

#include <gtest/gtest.h>

using namespace sonaris;

TEST(UrlEncode, KeepsTheSafeSetAndEscapesBytes) {
    EXPECT_EQ(UrlEncode("Az09!$'()*-.@_"), "Az09!$'()*-.@_");
    // Space becomes "+"; "~" is outside the kept set and is escaped.
    EXPECT_EQ(UrlEncode("a b&c=d/e~"), "a+b%26c%3Dd%2Fe%7E");
    EXPECT_EQ(UrlEncode(QString("Я").toUtf8()), "%D0%AF");
    EXPECT_EQ(UrlEncode(ToCp1251(u"Я")), "%DF");
}

TEST(UrlDecode, EscapesPlusAndDoubledPercent) {
    bool ok = false;
    EXPECT_EQ(UrlDecode("a+b%26c%%d", &ok), "a b&c%d");
    EXPECT_TRUE(ok);
    EXPECT_EQ(UrlDecode("%D0%AF%d0%af", &ok), "ЯЯ");
    EXPECT_EQ(UrlDecode("%DF", &ok), "Я"); // not UTF-8: code page 1251
    for (const char* bad : {"%", "%4", "%zz", "a%4g"}) {
        // A lone "%", a single hex digit or non-hex digits give the input back unchanged, with ok
        // false.
        EXPECT_EQ(UrlDecode(bad, &ok), bad);
        EXPECT_FALSE(ok) << bad;
    }
    EXPECT_EQ(UrlDecodeBytes("%00%FF"), QByteArray("\0\xFF", 2));
}

TEST(HtmlDecode, TheFormsParsersRelyOn) {
    struct TCase {
        QString In, Out;
    } cases[] = {
        {"a &amp; b", "a & b"},
        {"&lt;b&gt;", "<b>"},
        {"&quot;q&quot;", "\"q\""},
        {"it&#39;s &#039;x", "it's 'x"},
        {"&#12 x", "&#12 x"}, // no ";" after the digits: not a reference
        {"&#1040;&#33;", "  "},
        {"&nbsp;&", "&nbsp;&"},
        {"&#;&#x27;", "&#;&#x27;"},
        {"&AMP;", "&AMP;"},
        {"Кино &amp; Цой", "Кино & Цой"},
        {"&#99999999999999999999;", " "},
        {"a&", "a&"},
        {"&&amp;&#39", "&&&#39"},
        {"nothing to do", "nothing to do"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(HtmlDecode(c.In), c.Out) << c.In.toStdString();
        // The QStringView overload must agree with the QString one.
        EXPECT_EQ(HtmlDecode(QStringView(c.In)), c.Out) << c.In.toStdString();
    }
    // A part of a text ends where the part ends, not where the text does.
    const QString text = QStringLiteral("x &amp; &#39; y");
    // The view stops before ";", so "&amp" is not a reference and stays as it is.
    EXPECT_EQ(HtmlDecode(QStringView(text).first(6)), QStringLiteral("x &amp"));
    EXPECT_EQ(HtmlDecode(QStringView(text).sliced(2, 10)), QStringLiteral("& &#39"));
}
