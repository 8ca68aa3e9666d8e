#include "core/M3uPlaylist.h"

#include "Printers.h"
#include "core/Encoding.h"

#include <gtest/gtest.h>

using namespace sonaris;

namespace {

const QStringList kSaved{"Кино - Группа крови", "Sigur Rós - Hoppípolla", "Ёлка - Прованс, live"};
const QStringList kImported{"Кино Группа крови", "Sigur Rós Hoppípolla", "Ёлка Прованс, live"};

QByteArray Saved(const QString& eol) {
    QStringList lines{"#EXTM3U"};
    int n = 0;
    for (const QString& line : kSaved)
        lines << M3uEntry(line, "[" + QString::number(++n) + "] " + line + ".mp3");
    return QString(lines.join(eol) + eol).toUtf8();
}

} // namespace

TEST(M3uPlaylist, WrittenAsUtf8WithCrLfAndNoByteOrderMark) {
    const QByteArray bytes = M3uBytes({"#EXTM3U", "#EXTINF:0,Sigur Rós - Hoppípolla", "[1] a.mp3"});
    EXPECT_EQ(bytes, QString("#EXTM3U\r\n#EXTINF:0,Sigur Rós - Hoppípolla\r\n[1] a.mp3\r\n").toUtf8());
    EXPECT_TRUE(M3uBytes({}).isEmpty());
    // A line break in a name cannot start a line of its own.
    EXPECT_EQ(M3uEntry("a\r\nb", "x\ny.mp3"), QStringList({"#EXTINF:0,a  b", "x y.mp3"}));
}

TEST(M3uPlaylist, ImportReadsEveryEncodingAndLineEnd) {
    // What was saved comes back, each " - " a single space, in every encoding a file may have.
    const QByteArray utf8 = Saved("\r\n");
    for (const QByteArray& bytes : {utf8, Saved("\n"), "\xEF\xBB\xBF" + utf8}) {
        EXPECT_EQ(M3uTrackNames(bytes), kImported);
    }
    // A file written on Windows: code page 1251 (only the names it can hold).
    const QByteArray cp1251 = ToCp1251(u"#EXTM3U\r\n#EXTINF:215,Кино - Кукушка\r\nКино - Кукушка.mp3\r\n");
    EXPECT_EQ(M3uTrackNames(cp1251), QStringList{"Кино Кукушка"});
}

TEST(M3uPlaylist, ImportRules) {
    struct Case {
        const char* File;
        QStringList Names;
    };
    const Case cases[] = {
        {"#EXTINF:215,Artist - Title\n", {"Artist Title"}},
        {"#EXTINF no comma - here\n", {"#EXTINF no comma here"}},
        {"x #EXTINF:1,a,b\n", {"a,b"}},
        {"#EXTM3U\r\n/music/a.mp3\r\n", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(M3uTrackNames(QByteArray(c.File)), c.Names) << c.File;
}
