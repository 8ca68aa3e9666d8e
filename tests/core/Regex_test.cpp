#include "core/Errors.h"
#include "core/Regex.h"

#include "Printers.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <vector>

using namespace sonaris;

TEST(Regex, GroupsPositionsAndFlags) {
    const TRegex re(R"re(<a href="([^"]+)">(.*?)</a>)re", TRegex::rfCaseless | TRegex::rfDotAll);
    const QString page = "Ёж <A HREF=\"/x\">Кино\nЗвезда</a> и <a href=\"/y\">𝄞</a>";
    const std::vector<TRegexMatch> all = re.MatchAll(page);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].Group(1), "/x");
    EXPECT_EQ(all[0].Group(2), "Кино\nЗвезда");
    EXPECT_EQ(page.mid(all[0].Start, all[0].End - all[0].Start), all[0].Group(0));
    // Positions count characters, including the surrogate pair of a character beyond the BMP.
    EXPECT_EQ(page.mid(all[1].Start, all[1].End - all[1].Start), all[1].Group(0));
    EXPECT_EQ(all[1].Group(2), "𝄞");
    EXPECT_EQ(all[1].Group(5), "");

    EXPECT_FALSE(TRegex("кино").Matches("КИНО"));
    EXPECT_TRUE(TRegex("кино", TRegex::rfCaseless).Matches("КИНО"));
    EXPECT_EQ(TRegex("a.b").MatchAll("a\nb").size(), 0u);
    EXPECT_EQ(TRegex("(x)?y").Match("y").Group(1), "");
    EXPECT_EQ(TRegex("(?<=id=)\\d+").Match("id=42").Group(0), "42");
}

TEST(Regex, OffsetsEmptyMatchesAndEarlyStop) {
    const TRegex digits("\\d+");
    const QString s = "Я1 Я22 Я333";
    const TRegexMatch second = digits.Match(s, 3);
    EXPECT_EQ(second.Group(0), "22");
    EXPECT_EQ(second.Start, 4);
    EXPECT_FALSE(digits.Match(s, s.size()).Valid());
    EXPECT_EQ(digits.MatchAll(s, 100).size(), 0u);

    EXPECT_EQ(TRegex("x*").MatchAll("ЯxЯ").size(), 4u); // "", "x", "", "" as Perl walks it
    int seen = 0;
    digits.ForEachMatch(s, [&](const TRegexMatch&) { return ++seen < 2; });
    EXPECT_EQ(seen, 2);
}

TEST(Regex, InvalidPatternAndCatastrophicBacktracking) {
    EXPECT_THROW(TRegex("(unclosed"), ESonarisError);
    // Exponential backtracking hits the match limit and counts as no match.
    const TRegex evil("^(a+)+$");
    EXPECT_FALSE(evil.Matches(QString(40, u'a') + "!"));
    EXPECT_TRUE(evil.Matches(QString(40, u'a')));
}

TEST(Regex, OnePatternManyThreads) {
    const TRegex re("(\\w+)@(\\w+)");
    std::atomic<int> good{0};
    std::vector<QThread*> threads;
    for (int t = 0; t < 4; ++t)
        threads.push_back(QThread::create([&, t] {
            const QString text = QString("u%1@h%1 ").repeated(200).arg(t);
            for (int i = 0; i < 50; ++i)
                if (re.MatchAll(text).size() == 200)
                    ++good;
        }));
    for (QThread* th : threads)
        th->start();
    for (QThread* th : threads) {
        th->wait();
        delete th;
    }
    EXPECT_EQ(good.load(), 200);
}

TEST(Regex, UnpairedSurrogatesAndOffsetsInsidePairs) {
    // Text from outside may hold half of a pair; it reads as U+FFFD and keeps its place.
    const QString broken = QStringLiteral("ab") + QChar(0xD800) + QStringLiteral("cd") + QChar(0xDC00);
    const TRegexMatch m = TRegex("b.c(.)").Match(broken);
    ASSERT_TRUE(m.Valid());
    EXPECT_EQ(m.Start, 1);
    EXPECT_EQ(m.End, 5);
    EXPECT_EQ(m.Group(0), QStringLiteral("b\uFFFDcd"));
    EXPECT_EQ(TRegex("d(.)$").Match(broken).Group(1), QStringLiteral("\uFFFD"));
    // A subject made ready once reads the same for every pattern.
    const TRegexSubject ready(broken);
    EXPECT_EQ(TRegex("b.c(.)").Match(ready).Group(0), QStringLiteral("b\uFFFDcd"));
    int found = 0;
    TRegex("(.)").ForEachMatch(ready, [&](const TRegexMatch& r) {
        found += int(r.Group(1).size());
        return true;
    });
    EXPECT_EQ(found, broken.size());
    // Long text: a pair across any boundary stays whole, a later half still reads as U+FFFD.
    QString longText = QString(255, u'a') + QStringLiteral("𝄞") + QString(40, u'b') + QChar(0xDBFF) + "c";
    EXPECT_EQ(TRegex("a(.)b").Match(longText).Group(1), QStringLiteral("𝄞"));
    EXPECT_EQ(TRegex("b(.)c").Match(longText).Group(1), QStringLiteral("\uFFFD"));
    // An offset inside a pair starts at the whole character.
    const QString clef = QStringLiteral("x𝄞y");
    const TRegexMatch c = TRegex(".").Match(clef, 2);
    EXPECT_EQ(c.Group(0), QStringLiteral("𝄞"));
    EXPECT_EQ(c.Start, 1);
}
