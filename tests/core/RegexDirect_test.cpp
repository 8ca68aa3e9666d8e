// Simple lazy patterns (literals, ".", ".*?", groups, "(?!c)") skip PCRE2 and
// run on a direct backtracker. These tests hold the two to the same results:
// every match position and every group, on the site's page patterns with
// generated and mutated pages, and on random patterns of that shape.
#include "core/Regex.h"

#include "Printers.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace sonaris;

namespace {

constexpr unsigned kSiteFlags = TRegex::rfCaseless | TRegex::rfDotAll;

// The site's patterns as the page parsers hold them.
const char* const kSitePatterns[] = {
    R"re("summary":"(.*?)\()re",
    R"re(operate\(.*?,(.*?),(.*?),.(.*?).,(.*?)\).*?performer.*?.">(.*?)<.*?>&nbsp;-&nbsp;<.*?>(?!<)(.*?)<)re",
    R"re(operate\(.*?,.(.*?).,(.*?)\).*?performer.*?>(.*?)<\/b>.*?title.*?>(?!<)(.*?)<)re",
    R"re(img src="(.*?)".*?<a href="video(.*?)">(.*?)</a.*?<div class="adesc.*?>(.*?)</div.*?<div class="ainfo.*?>(.*?)</b)re",
};

// Every match of both matchers, as text: positions and each group (unset
// groups marked), so a difference shows where it is.
QStringList AllMatches(const TRegex& re, const QString& subject) {
    QStringList out;
    re.ForEachMatch(subject, [&](const TRegexMatch& m) {
        QString line = QStringLiteral("%1-%2").arg(m.Start).arg(m.End);
        for (int g = 0; g <= re.GroupCount(); ++g) {
            const QStringView v = m.GroupView(g);
            line += v.isNull() ? QStringLiteral("|<unset>") : u'|' + v.toString();
        }
        out << line;
        return true;
    });
    return out;
}

void ExpectSame(const QString& pattern, unsigned flags, const QString& subject) {
    const TRegex direct(pattern, flags);
    const TRegex pcre(pattern, flags | TRegex::rfNoDirectMatch);
    EXPECT_EQ(AllMatches(direct, subject), AllMatches(pcre, subject))
        << "pattern " << pattern.toStdString() << "\nsubject " << subject.toStdString();
}

QString SearchRow(int i) {
    return QStringLiteral("<div class=\\\"audioRow\\\"><img onclick=\\\"operate(%1,%2,%3,'f%1a',%4);\\\">"
                          "<div class=\\\"duration\\\">3:0%1<\\/div><b id=\\\"performer%1\\\">Артист %1<\\/b>"
                          "&nbsp;-&nbsp;<span id=\\\"title%1\\\">Песня &amp; %1<\\/span></div>")
        .arg(i)
        .arg(i % 7)
        .arg(1000 + i)
        .arg(60 + i);
}

QString ListRow(int i) {
    return QStringLiteral(
               "<div class=\"audioRow\"><img onclick=\"operate(%1,'http://cs1.x/u%1/audio/f%1.mp3',%2);\">"
               "<b id=\"performer%1\"><a href=\"/s?q=a\">Artist %1</a></b> - "
               "<span id=\"title%1\">Title %1</span></div>")
        .arg(i)
        .arg(100 + i);
}

QString VideoRow(int i) {
    return QStringLiteral(
               "<div class=\"video\"><img src=\"http:\\/\\/i.x\\/%1.jpg\"><a href=\"video5_%1\">"
               "<b>Клип</b> %1</a><div class=\"adesc\">О %1</div><div class=\"ainfo\"><b>1:0%1</b></div>")
        .arg(i);
}

// Pieces the mutations insert: the patterns' own words in other cases,
// characters that match ASCII letters when case is ignored (KELVIN SIGN, LONG
// S), a character beyond the BMP, half of a pair, line breaks.
const QStringList kPieces = {
    "operate(",
    "OPERATE(",
    "performer",
    "PerFormer",
    "title",
    "TITLE",
    "\\\">",
    "\">",
    "<",
    ">",
    "</b>",
    "<\\/b>",
    "&nbsp;-&nbsp;",
    "&NBSP;-&nbſp;",
    ",",
    "'",
    ")",
    "(",
    "\"summary\":\"",
    "img src=\"",
    "<a href=\"video",
    "</a",
    "<div class=\"adesc",
    "</div",
    "<div class=\"ainfo",
    "</b",
    QString(QChar(0x212A)),
    QStringLiteral("ſ"),
    QStringLiteral("𝄞"),
    QString(QChar(0xD834)),
    QString(QChar(0xDD1E)),
    "\n",
    "\r\n",
    "Я",
    "x",
    " ",
};

QString Mutate(QString page, std::mt19937& rng) {
    const int edits = std::uniform_int_distribution<int>(1, 8)(rng);
    for (int e = 0; e < edits && !page.isEmpty(); ++e) {
        const qsizetype at = std::uniform_int_distribution<qsizetype>(0, page.size())(rng);
        const qsizetype len = std::uniform_int_distribution<qsizetype>(0, 12)(rng);
        switch (std::uniform_int_distribution<int>(0, 3)(rng)) {
        case 0: // drop a few characters
            page.remove(at, len);
            break;
        case 1: // insert one of the pieces
            page.insert(at, kPieces[std::uniform_int_distribution<qsizetype>(0, kPieces.size() - 1)(rng)]);
            break;
        case 2: // repeat a stretch
            page.insert(at, page.mid(at, len * 4));
            break;
        default: // cut the page short
            page.truncate(at);
            break;
        }
    }
    return page;
}

} // namespace

TEST(RegexDirect, SitePatternsOnGeneratedAndMutatedPages) {
    std::mt19937 rng(20240611);
    for (int round = 0; round < 300; ++round) {
        const int rows = std::uniform_int_distribution<int>(0, 4)(rng);
        QString page = QStringLiteral("{\"summary\":\"Найдено <b>1 2%1<\\/b> (x)\",\"rows\":\"").arg(round);
        for (int i = 0; i < rows; ++i)
            page += SearchRow(i) + ListRow(i) + VideoRow(i);
        page += QStringLiteral("\"}");
        const QString mutated = round % 5 == 0 ? page : Mutate(page, rng);
        for (const char* pattern : kSitePatterns)
            ExpectSame(QString::fromUtf8(pattern), kSiteFlags, mutated);
        if (HasFailure())
            return;
    }
}

TEST(RegexDirect, RandomPatternsOfTheSimpleShape) {
    std::mt19937 rng(7);
    const QStringList atoms = {"a",   "b",   "s", "k",   ",",   "<",     ">",
                               "\\(", "\\/", ".", ".*?", ".*?", "(?!<)", "(?!a)"};
    const QStringList alphabet = {"a",
                                  "A",
                                  "b",
                                  "s",
                                  "S",
                                  QString(QChar(0x017F)),
                                  "k",
                                  QString(QChar(0x212A)),
                                  ",",
                                  "<",
                                  ">",
                                  "(",
                                  "/",
                                  "\n",
                                  QStringLiteral("𝄞"),
                                  QStringLiteral("𝄞"),
                                  QString(QChar(0xD834)),
                                  QString(QChar(0xDD1E)),
                                  "я"};
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    for (int round = 0; round < 400; ++round) {
        QString pattern;
        int open = 0;
        for (int n = 1 + pick(8); n > 0; --n) {
            if (pick(5) == 0) {
                pattern += u'(';
                ++open;
            } else if (open > 0 && pick(4) == 0) {
                pattern += u')';
                --open;
            }
            pattern += atoms[pick(int(atoms.size()))];
        }
        pattern += QString(open, u')');
        const unsigned flags = pick(2) ? kSiteFlags : unsigned(TRegex::rfDotAll);
        for (int s = 0; s < 10; ++s) {
            QString subject;
            for (int n = pick(40); n > 0; --n)
                subject += alphabet[pick(int(alphabet.size()))];
            ExpectSame(pattern, flags, subject);
        }
        if (HasFailure())
            return;
    }
}

TEST(RegexDirect, CaselessLettersMatchWhatPcreMatches) {
    // Every character of the BMP once (half pairs read as U+FFFD either way).
    QString all;
    for (char16_t c = 1; c < 0xFFFF; ++c)
        all += QChar(c);
    for (char16_t letter = u'a'; letter <= u'z'; ++letter) {
        ExpectSame(QString(QChar(letter)), kSiteFlags, all);
        ExpectSame(QString(QChar(letter)).toUpper(), kSiteFlags, all);
    }
}

TEST(RegexDirect, CharactersBeyondTheBmpAndLookAhead) {
    const struct {
        const char* Pattern;
        const char* Subject;
    } cases[] = {
        {"(.*?).,", "ab𝄞,c𝄞𝄞,"},       // the character before the literal is a pair
        {"(.*?)(.)>", "x𝄞>𝄞𝄞>"},       // and is captured
        {",.(.*?).,", ",𝄞f𝄞,,'g',"},   // quote-like characters that are pairs
        {">(?!<)(.*?)<", "><a>b<>𝄞<"}, // look-ahead refuses "<" only
        {"(.*?)", "a𝄞b"},              // empty matches step over whole characters
        {"performer.*?.\">(.*?)<", "PERFORMER1𝄞\">A<"},
    };
    for (const auto& c : cases)
        ExpectSame(QString::fromUtf8(c.Pattern), kSiteFlags, QString::fromUtf8(c.Subject));
}

TEST(RegexDirect, LongAndRunawaySearchesAgreeWithPcre) {
    const QString entry = QString::fromUtf8(kSitePatterns[1]);
    const QString tail = QStringLiteral("performer1\\\">A<\\/b>&nbsp;-&nbsp;<s>T<");
    // A span longer than the direct matcher's budget: PCRE2 finishes the search.
    ExpectSame(entry, kSiteFlags, "operate(1,2,3,'f',4)" + QString(150'000, u'x') + tail);
    // Commas without an end: a runaway search neither matcher may hang on.
    ExpectSame(entry, kSiteFlags, "operate(" + QString(3'000, u',') + "'x'" + QString(3'000, u','));
    // Patterns the direct matcher does not take still work.
    ExpectSame(QStringLiteral("a.*b"), kSiteFlags, QStringLiteral("xaxxbxb"));
    ExpectSame(QStringLiteral("(a)+?\\d"), kSiteFlags, QStringLiteral("aa1"));
}
