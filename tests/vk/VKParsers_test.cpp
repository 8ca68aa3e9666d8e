/*
 * Tests the VK page parsers without a network: upload keys, search answers, audio list pages and
 * their addresses, friends lists, video lists, and tag stripping. The helpers build rows in the
 * markup each parser expects. Search rows are escaped as they appear inside a JSON string, while
 * list rows use plain quotes. The tests pin down each parser's edge cases: placeholders, trimming,
 * bad numbers, page offsets that don't match, and the order in which a "<" and ">" meet.
 */
#include "core/ServiceHosts.h"
#include "core/TextCutting.h"
#include "vk/UploadKey.h"
#include "vk/VKApi.h"
#include "vk/VKParsers.h"

#include <gtest/gtest.h>
#include <random>

using namespace sonaris;

namespace {

// One row of a search answer as the site writes it inside its JSON.
QString SearchRow(const QString& host, const QString& user, const QString& file, const QString& duration,
                  const QString& artist, const QString& title) {
    // The quotes are backslash-escaped because the row sits inside the JSON "rows" string. The
    // operate() call carries host, user, file and duration, from which the parser builds the
    // storage address.
    return QStringLiteral(
               "<div class=\\\"audioRow\\\"><img class=\\\"playimg\\\" onclick=\\\"operate(7001,%1,%2,"
               "'%3',%4);\\\"><b id=\\\"performer7001\\\">%5</b>"
               "&nbsp;-&nbsp;<span id=\\\"title7001\\\">%6</span></div>")
        .arg(host, user, file, duration, artist, title);
}

// Wraps a summary and rows into the JSON answer shape that ParseSearchPage reads.
QString SearchAnswer(const QString& summary, const QString& rows) {
    return QStringLiteral("{\"summary\":\"%1\",\"rows\":\"%2\"}").arg(summary, rows);
}

} // namespace

TEST(UploadKey, OneUploadWhicheverStorageServerServesIt) {
    struct TCase {
        const char* A;
        const char* B;
        bool Same;
    };
    // Storage addresses under csN hosts with a /uN/audio/ path match whatever their cs number is.
    // User and file still count. Any other address matches only an identical one, even if it has
    // the same path on another host.
    const TCase cases[] = {
        {"http://cs1.vk.com/u7/audio/abc.mp3", "http://cs1.vk.com/u7/audio/abc.mp3", true},
        {"http://cs1.vk.com/u7/audio/abc.mp3", "http://cs42.vk.com/u7/audio/abc.mp3", true},
        {"http://cs1.vk.com/u7/audio/abc.mp3", "http://cs1.vk.com/u8/audio/abc.mp3", false},
        {"http://cs1.vk.com/u7/audio/abc.mp3", "http://cs1.vk.com/u7/audio/abd.mp3", false},
        // Other addresses are only the same when they are equal.
        {"http://x.test/a/1.mp3", "http://y.test/a/1.mp3", false},
        {"http://x.test/ux/audio/1.mp3", "http://y.test/ux/audio/1.mp3", false},
        {"http://x.test/a/1.mp3", "http://x.test/a/1.mp3", true},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(UploadKey(c.A) == UploadKey(c.B), c.Same) << c.A << " / " << c.B;
}

TEST(SearchPage, CutsEntriesAndBuildsStorageAddresses) {
    const QString text =
        SearchAnswer(QStringLiteral("Найдено <b>2<\\/b> аудиозаписи (показаны все)"),
                     SearchRow("12", "345", "a1b2c3", "245", " Кино ", "Группа крови") +
                         SearchRow("7", "99", "ffee", "61", "AC&amp;DC", "Rock &#39;n&#39; Roll"));
    const TVKSearchPage page = ParseSearchPage(text, QStringLiteral("vk.example"));
    ASSERT_TRUE(page.SummaryFound);
    EXPECT_EQ(page.Total, 2);
    EXPECT_TRUE(page.Error.isEmpty());
    ASSERT_EQ(page.Entries.size(), 2u);
    EXPECT_EQ(page.Entries[0].Artist, QStringLiteral("Кино"));
    EXPECT_EQ(page.Entries[0].Title, QStringLiteral("Группа крови"));
    EXPECT_EQ(page.Entries[0].Duration, 245);
    EXPECT_EQ(page.Entries[0].URL, QStringLiteral("http://cs12.vk.example/u345/audio/a1b2c3.mp3"));
    EXPECT_EQ(page.Entries[1].Artist, QStringLiteral("AC&DC"));
    EXPECT_EQ(page.Entries[1].Title, QStringLiteral("Rock 'n' Roll"));
}

// The total is made from every digit in the summary, across tags and spaces. For example, "12" and
// "345" give 12345. A summary with no digits, or with a number too big for an int, gives 1000.
TEST(SearchPage, SummaryCount) {
    struct TCase {
        const char* Summary;
        int Total;
    } cases[] = {
        {"Найдено <b>1 234<\\/b> аудиозаписи (показаны первые 100)", 1234},
        {"Найдено <span class=\\\"c\\\">12<\\/span> <i>345<\\/i> (x)", 12345},
        {"Ничего не найдено (попробуйте иначе)", 1000},
        {"Найдено <b>99999999999<\\/b> (x)", 1000},
    };
    for (const TCase& c : cases) {
        const TVKSearchPage page = ParseSearchPage(SearchAnswer(QString::fromUtf8(c.Summary), QString()),
                                                   QStringLiteral("vk.example"));
        EXPECT_TRUE(page.SummaryFound) << c.Summary;
        EXPECT_EQ(page.Total, c.Total) << c.Summary;
        EXPECT_TRUE(page.Entries.empty());
    }
}

// Without a summary key nothing is parsed, even when rows are present. Empty text gives the same
// result.
TEST(SearchPage, WithoutSummaryNothingIsParsed) {
    const QString rows = SearchRow("1", "2", "f", "100", "A", "B");
    const TVKSearchPage page = ParseSearchPage(QStringLiteral("{\"rows\":\"%1\"}").arg(rows), "vk.example");
    EXPECT_FALSE(page.SummaryFound);
    EXPECT_TRUE(page.Entries.empty());
    EXPECT_FALSE(ParseSearchPage(QString(), "vk.example").SummaryFound);
}

// A row is dropped only when its artist equals the placeholder exactly, or its title does, before
// any trimming. A lowercase spelling and a spelling with a trailing space both stay.
TEST(SearchPage, PlaceholdersAreDroppedExactly) {
    const QString rows = SearchRow("1", "2", "a", "100", "Неизвестен", "Известная песня") +
                         SearchRow("1", "2", "b", "100", "Известный", "Без названия") +
                         SearchRow("1", "2", "c", "100", "неизвестен", "без названия") +
                         SearchRow("1", "2", "d", "100", "Неизвестен ", "Песня");
    const TVKSearchPage page = ParseSearchPage(SearchAnswer("Найдено 4 (x)", rows), "vk.example");
    ASSERT_EQ(page.Entries.size(), 2u);
    EXPECT_EQ(page.Entries[0].Artist, QStringLiteral("неизвестен"));
    // Trailing blank: not the placeholder, trimmed afterwards.
    EXPECT_EQ(page.Entries[1].Artist, QStringLiteral("Неизвестен"));
}

TEST(SearchPage, NamesAreTrimmedOfWhatQtCallsSpace) {
    // Every character of the BMP around an artist: trimmed as QString::trimmed does.
    QString rows;
    QStringList expected;
    // Covers every BMP code point except surrogates, which cannot stand alone in QChar. It also
    // skips "<" and "&", which the parser would read as markup or an entity.
    for (char16_t c = 1; c < 0xFFFF; ++c) {
        if (QChar::isSurrogate(c) || c == u'<' || c == u'&') {
            continue;
        }
        const QString artist = QChar(c) + QStringLiteral("A") + QChar(c);
        rows += SearchRow("1", "2", "f", "100", artist, "T");
        expected << artist.trimmed();
    }
    const TVKSearchPage page = ParseSearchPage(SearchAnswer("Найдено (x)", rows), "vk.example");
    QStringList artists;
    for (const TVKAudioEntry& entry : page.Entries) {
        artists << entry.Artist;
    }
    EXPECT_EQ(artists, expected);
}

// A duration that is not a plain number ends the parse and sets Error. The rows before it are kept
// and the rows after it are lost.
TEST(SearchPage, BadDurationStopsAfterKeepingEarlierRows) {
    const QString rows = SearchRow("1", "2", "a", "100", "A", "First") +
                         SearchRow("1", "2", "b", "4:05", "B", "Second") +
                         SearchRow("1", "2", "c", "200", "C", "Third");
    const TVKSearchPage page = ParseSearchPage(SearchAnswer("Найдено 3 (x)", rows), "vk.example");
    ASSERT_EQ(page.Entries.size(), 1u);
    EXPECT_EQ(page.Entries[0].Title, QStringLiteral("First"));
    EXPECT_FALSE(page.Error.isEmpty());
}

namespace {

// A list row as the list page writes it. The quotes are plain, the artist is wrapped in a link,
// and each row ends with CRLF, which the test then removes.
QString ListRow(const QString& url, const QString& duration, const QString& artist, const QString& title) {
    return QStringLiteral("<div class=\"audioRow\"><img onclick=\"operate(5,'%1',%2);\" src=\"play.gif\">"
                          "<b id=\"performer5\"><a href=\"search?q=x\">%3</a></b> - "
                          "<span id=\"title5\">%4</span></div>\r\n")
        .arg(url, duration, artist, title);
}

} // namespace

TEST(AudioListPage, ParsesTheRequestedPageOnly) {
    const QString rows =
        ListRow("http://cs3.vk.example/u1/audio/x.mp3", "245", "<i>Сплин</i>", "Моё сердце") +
        ListRow("http://cs3.vk.example/u1/audio/y.mp3", "3:01", "Неизвестен", "Без названия") +
        ListRow("http://cs3.vk.example/u1/audio/z.mp3", "x", "A &amp; B", " T ");
    // The page names its own offset in realOffset. RemoveLineBreaks makes the text one line, as
    // the client reads it.
    const QString text = RemoveLineBreaks(QStringLiteral("<script>var realOffset = 100;</script>\n") + rows);

    // The requested offset matches realOffset, so the rows are read. Unlike in search answers,
    // tags inside the artist are stripped and placeholders are kept.
    const TVKListPage page = ParseAudioListPage(text, QStringLiteral("100"));
    EXPECT_EQ(page.Offset, QStringLiteral("100"));
    ASSERT_EQ(page.Entries.size(), 3u);
    EXPECT_EQ(page.Entries[0].Artist, QStringLiteral("Сплин"));
    EXPECT_EQ(page.Entries[0].Title, QStringLiteral("Моё сердце"));
    EXPECT_EQ(page.Entries[0].Duration, 245);
    EXPECT_EQ(page.Entries[0].URL, QStringLiteral("http://cs3.vk.example/u1/audio/x.mp3"));
    // Placeholders stay in lists; a duration reads up to its first non-digit.
    EXPECT_EQ(page.Entries[1].Artist, QStringLiteral("Неизвестен"));
    EXPECT_EQ(page.Entries[1].Duration, 3);
    EXPECT_EQ(page.Entries[2].Duration, 0);
    EXPECT_EQ(page.Entries[2].Artist, QStringLiteral("A & B"));
    EXPECT_EQ(page.Entries[2].Title, QStringLiteral("T"));

    // The site answered another page: the list has ended.
    const TVKListPage other = ParseAudioListPage(text, QStringLiteral("300"));
    EXPECT_EQ(other.Offset, QStringLiteral("100"));
    EXPECT_TRUE(other.Entries.empty());
    // A page naming no offset counts as offset 0.
    EXPECT_EQ(ParseAudioListPage(rows, QStringLiteral("0")).Entries.size(), 3u);
}

TEST(AudioListPage, Addresses) {
    // Adds whichever of act=getpages and offset=0 is missing, at the end of the query.
    EXPECT_EQ(CompleteListAddress("http://vk.example/audio.php?id=5&offset=300"),
              QStringLiteral("http://vk.example/audio.php?id=5&offset=300&act=getpages"));
    EXPECT_EQ(CompleteListAddress("http://vk.example/audio.php?act=getpages&id=0"),
              QStringLiteral("http://vk.example/audio.php?act=getpages&id=0&offset=0"));
    // Reads the offset parameter wherever it sits in the query, and gives an empty string when it
    // is missing.
    EXPECT_EQ(ListAddressOffset("http://h/audio.php?act=getpages&id=0&offset=200"), QStringLiteral("200"));
    EXPECT_EQ(ListAddressOffset("http://h/audio.php?offset=200&act=getpages"), QStringLiteral("200"));
    EXPECT_EQ(ListAddressOffset("http://h/audio.php?act=getpages"), QString());

    // Only the site's own host runs the list loop, not a host with an extra label.
    const QString host = ServiceHosts().Host(hkVKSite);
    EXPECT_EQ(TVKApi::OwnAudioAddress(), "http://" + host + "/audio.php?act=getpages&id=0");
    EXPECT_EQ(TVKApi::UserVideoAddress("42"), "http://" + host + "/video.php?id=42");
    EXPECT_TRUE(TVKApi::IsAudioListAddress(TVKApi::UserAudioAddress("42")));
    EXPECT_FALSE(TVKApi::IsAudioListAddress("http://www." + host + "/audio.php?id=42"));
    EXPECT_FALSE(TVKApi::IsAudioListAddress(QStringLiteral("Кино")));
}

// Only the "list" array is read, so "more" entries are not friends. An escaped quote inside a name
// does not end the name.
TEST(FriendsPage, ReadsIdsAndNames) {
    const QString text = QStringLiteral(
        "{ok:1, list:[[101,\"Иван Петров\",\"http://x/1.jpg\",1],[202,\"Мария \\\"Маша\\\"\",\"p\",0]], "
        "more:[[9,\"Not a friend\",\"p\"]]}");
    const TVKFriendsPage page = ParseFriendsPage(text);
    EXPECT_TRUE(page.Error.isEmpty());
    ASSERT_EQ(page.Friends.size(), 2u);
    EXPECT_EQ(page.Friends[0].Id, 101);
    EXPECT_EQ(page.Friends[0].Name, QStringLiteral("Иван Петров"));
    EXPECT_EQ(page.Friends[1].Id, 202);

    EXPECT_TRUE(ParseFriendsPage(QStringLiteral("{ok:1}")).Friends.empty());
    EXPECT_TRUE(ParseFriendsPage(QString()).Friends.empty());
}

// An id that is not a number stops the read and sets Error. The friends before it are kept, and a
// valid id after it is not read.
TEST(FriendsPage, BadIdKeepsTheFriendsBeforeIt) {
    const TVKFriendsPage page =
        ParseFriendsPage(QStringLiteral("list:[[1,\"A\",\"p\"],[x2,\"B\",\"p\"],[3,\"C\",\"p\"]]"));
    ASSERT_EQ(page.Friends.size(), 1u);
    EXPECT_EQ(page.Friends[0].Name, QStringLiteral("A"));
    EXPECT_FALSE(page.Error.isEmpty());
}

// The thumbnail's "\/" escapes are undone. The page address and the "vk5_77" ID come from the
// link's href. The title and description are stripped of tags and decoded, and the duration is
// taken as written.
TEST(VideoListPage, MakesVKontakteRecords) {
    const QString text = QStringLiteral(
        "<div class=\"video\"><img src=\"http:\\/\\/img.vk.example\\/v1.jpg\"><div><a href=\"video5_77\">"
        "<b>Мой</b> &quot;клип&quot;</a></div><div class=\"adesc\">Описание <i>тут</i> a\\/b</div>"
        "<div class=\"ainfo\"><b>3:15</b></div></div>");
    const auto videos = ParseVideoListPage(text, QStringLiteral("vk.example"));
    ASSERT_EQ(videos.size(), 1u);
    const TVideoFile& v = *videos[0];
    EXPECT_EQ(v.Source, vsVKontakte);
    EXPECT_EQ(v.ThumbnailURL, QStringLiteral("http://img.vk.example/v1.jpg"));
    EXPECT_EQ(v.PageURL, QStringLiteral("http://vk.example/video5_77"));
    EXPECT_EQ(v.Title, QStringLiteral("Мой \"клип\""));
    EXPECT_EQ(v.Description, QStringLiteral("Описание тут a/b"));
    EXPECT_EQ(v.Duration, QStringLiteral("3:15"));
    EXPECT_EQ(v.ID, QStringLiteral("vk5_77"));
    EXPECT_TRUE(v.FileURL.isEmpty());
}

TEST(Markup, StripTags) {
    EXPECT_EQ(StripTags("<b>1</b> 234"), QStringLiteral("1 234"));
    // A ">" before the first "<" stops the stripping, as the pages rely on.
    EXPECT_EQ(StripTags("a > b <i>c</i>"), QStringLiteral("a > b <i>c</i>"));
    // The same as cutting "<" ... ">" out until nothing more goes, on any mix.
    std::mt19937 rng(3);
    // The alphabet doubles "<" and ">" to make tags frequent, and adds a Cyrillic letter and a
    // space. The fixed seed makes any failing text reproducible.
    const QString alphabet = QStringLiteral("<<>>abЯ ");
    for (int round = 0; round < 2000; ++round) {
        QString text;
        for (int n = std::uniform_int_distribution<int>(0, 14)(rng); n > 0; --n)
            text += alphabet[std::uniform_int_distribution<qsizetype>(0, alphabet.size() - 1)(rng)];
        QString cut = text;
        // Removes the next "<"…">" span until DeleteSpan finds none. The result is what StripTags
        // must return for this text.
        while (DeleteSpan(cut, QStringLiteral("<"), QStringLiteral(">"))) {
        }
        ASSERT_EQ(StripTags(text), cut) << text.toStdString();
    }
}
