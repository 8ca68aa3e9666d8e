/*
 * Unit checks of the search-history helpers and the window-layout clamps and settings store, with
 * no window involved. The history tests drive AddSearchHistory on a plain list, then round-trip
 * lists through SaveSearchHistory and LoadSearchHistory on files in a temporary folder, including
 * a CP1251 file written raw. The layout tests check the clamp functions against a table, then
 * write a TWindowLayout with WriteWindowLayout and read the INI back both raw through QSettings
 * and through ReadWindowLayout. SetLayoutSettingsFile must point at the temporary file before the
 * write and be reset to empty at the end.
 */
#include "core/Encoding.h"
#include "ui/main/SearchHistory.h"
#include "ui/main/WindowLayout.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace sonaris {
namespace {

// Gives an empty array when the file cannot be opened, so a missing file and an empty file look
// the same to the checks.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE in a void helper returns only from this helper, so after a failed open the write is
// skipped but the calling test goes on.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(SearchHistory, NewQueriesFollowTheHistoryRules) {
    QStringList h;
    // Ten distinct queries fill the history to its limit, and each new one goes first.
    for (int i = 1; i <= 10; ++i)
        EXPECT_TRUE(AddSearchHistory(h, QString("запрос %1").arg(i)));
    EXPECT_EQ(h.first(), "запрос 10");
    EXPECT_FALSE(AddSearchHistory(h, "ЗАПРОС 3")); // known in another letter case
    EXPECT_EQ(h.size(), 10);
    // A new query at a full history goes first and pushes the oldest, "запрос 1", off the end, so
    // the size stays ten.
    EXPECT_TRUE(AddSearchHistory(h, "Кино"));
    EXPECT_EQ(h.size(), 10);
    EXPECT_EQ(h.first(), "Кино");
    EXPECT_FALSE(h.contains("запрос 1")); // the oldest went
}

TEST(SearchHistory, FileRoundTripKeepsOrderAndNonCp1251Text) {
    QTemporaryDir dir;
    const QString path = dir.filePath("SearchHistory.lst");
    const QStringList entries{"Björk – Jóga", "Кино", "東京事変"};
    ASSERT_TRUE(SaveSearchHistory(path, entries));
    const QByteArray bytes = ReadAll(path);
    // Saved files begin with the UTF-8 byte-order mark and end their lines with CRLF.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(LoadSearchHistory(path), entries);

    // An empty list saves as an empty file rather than failing, and both that file and a missing
    // one load as empty lists.
    ASSERT_TRUE(SaveSearchHistory(path, {}));
    EXPECT_TRUE(ReadAll(path).isEmpty());
    EXPECT_TRUE(LoadSearchHistory(path).isEmpty());
    EXPECT_TRUE(LoadSearchHistory(dir.filePath("missing.lst")).isEmpty());
}

TEST(SearchHistory, OlderFilesLoadWholeWhateverTheirCodePage) {
    QTemporaryDir dir;
    const QString path = dir.filePath("SearchHistory.lst");
    QByteArray legacy;
    for (int i = 0; i < 12; ++i)
        legacy += ToCp1251(QString("Песня %1").arg(i)) + "\r\n";
    WriteAll(path, legacy);
    const QStringList loaded = LoadSearchHistory(path);
    ASSERT_EQ(loaded.size(), 12); // more than ten lines load whole
    EXPECT_EQ(loaded.first(), "Песня 0");
    EXPECT_EQ(loaded.last(), "Песня 11");
}

TEST(WindowLayout, ClampsFollowTheRules) {
    struct {
        int Width, Client, Expected;
    } cases[] = {{0, 500, 3}, {3, 500, 3}, {4, 500, 4}, {120, 500, 120}, {5000, 500, 497}};
    for (auto c : cases)
        EXPECT_EQ(ClampColumnWidth(c.Width, c.Client), c.Expected) << c.Width;
    // The panel height has a floor of 200, and a missing value also gives 200.
    EXPECT_EQ(ClampResultPanelHeight(150), 200);
    EXPECT_EQ(ClampResultPanelHeight(350), 350);
    EXPECT_EQ(ClampResultPanelHeight(std::nullopt), 200);
}

TEST(WindowLayout, WritesTheKeysAndReadsBackWhatExists) {
    QTemporaryDir dir;
    // Sends the layout keys to a file this test owns.
    SetLayoutSettingsFile(dir.filePath("layout.ini"));
    TWindowLayout layout;
    layout.Show = 2;
    layout.ResultPanelHeight = 260;
    layout.Columns["AudioTree"][1] = {"Исполнитель", 140};
    WriteWindowLayout("TForm1", layout);
    {
        QSettings raw(dir.filePath("layout.ini"), QSettings::IniFormat);
        EXPECT_EQ(raw.value("TForm1/Show").toInt(), 2);
        EXPECT_EQ(raw.value("TForm1/ResultPanel/Height").toInt(), 260);
        EXPECT_EQ(raw.value("TForm1/AudioTree/1/Width").toInt(), 140);
        EXPECT_EQ(raw.value("TForm1/AudioTree/1/Name").toString(), "Исполнитель");
        EXPECT_FALSE(raw.contains("TForm1/Left")); // a maximised window keeps its earlier bounds
    }
    const TWindowLayout back = ReadWindowLayout("TForm1");
    EXPECT_EQ(back.Show, 2);
    EXPECT_FALSE(back.Left.has_value());
    EXPECT_EQ(back.ResultPanelHeight, 260);
    EXPECT_EQ(back.Columns["AudioTree"][1].Width, 140);
    // A section with no keys reads back with no columns at all.
    EXPECT_TRUE(ReadWindowLayout("Other").Columns.isEmpty());
    // Resets the store path so later tests do not write into this folder, which is removed when
    // the test ends.
    SetLayoutSettingsFile(QString());
}

} // namespace
} // namespace sonaris
