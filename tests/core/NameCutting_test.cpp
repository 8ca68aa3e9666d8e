#include "core/NameCutting.h"

#include <gtest/gtest.h>

using namespace sonaris;

TEST(NameCutting, LongestStartThatFitsItsBytes) {
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8E\xB5"); // a surrogate pair, 4 bytes
    const struct {
        QString Text;
        qsizetype Bytes;
        QString Expected;
    } cases[] = {
        {"abcdef", 4, "abcd"},
        {"abc", 10, "abc"},
        {QStringLiteral("жжж"), 5, QStringLiteral("жж")}, // 2 bytes each
        {QStringLiteral("€€"), 5, QStringLiteral("€")},   // 3 bytes each
        {"a" + emoji + "b", 4, "a"},                      // never half a pair
        {"a" + emoji + "b", 5, "a" + emoji},
        {QString(QChar(0xD800)) + "x", 3, QString(QChar(0xD800))}, // a lone surrogate goes out as 3 bytes
        {"abc", 0, ""},
        {"abc", -5, ""},
    };
    for (const auto& c : cases) {
        const QString cut = CutToUtf8Bytes(c.Text, c.Bytes);
        EXPECT_EQ(cut, c.Expected) << c.Text.toStdString() << " " << c.Bytes;
        EXPECT_LE(cut.toUtf8().size(), std::max<qsizetype>(c.Bytes, 0));
    }
    // A long name is cut to the limit in one pass.
    EXPECT_EQ(CutToUtf8Bytes(QString(300000, QChar(u'ж')), 255).size(), 127);
}
