/*
 * Unit tests for comparing versions, deciding whether a version line is newer than the installed
 * one, parsing the version file, and naming the installer package. CompareVersions is checked in
 * both directions on each neighbouring pair of an ascending list. Numeric parts compare as
 * numbers, a letter suffix ranks after the bare number, letters ignore case, and a missing
 * trailing part equals zero. The parser takes the version from the first line, the signature from
 * the second and changes from the rest. A byte-order mark selects UTF-8, otherwise code page 1251
 * is used, and \r\n, \n and a bare \r all end a line.
 */
#include "update/UpdateErrors.h"
#include "update/Version.h"
#include "update/VersionFile.h"

#include <gtest/gtest.h>

namespace sonaris::test {
namespace {

TEST(Versions, CompareAsNumbersAndLetters) {
    const QStringList ascending = {"3.9",  "3.21",  "3.22", "3.22a", "3.22b",
                                   "3.23", "3.100", "4",    "4.0.1", "10.0"};
    // Only neighbours are compared, each in both orders, so the list must stay strictly ascending.
    for (qsizetype i = 0; i + 1 < ascending.size(); ++i) {
        EXPECT_LT(CompareVersions(ascending[i], ascending[i + 1]), 0) << ascending[i].toStdString();
        EXPECT_GT(CompareVersions(ascending[i + 1], ascending[i]), 0) << ascending[i].toStdString();
    }
    EXPECT_EQ(CompareVersions("3.22", "3.22.0"), 0);
    EXPECT_EQ(CompareVersions("3.22A", "3.22a"), 0);
}

TEST(Versions, OnlyALaterVersionIsNew) {
    struct TCase {
        const char* Line;
        bool New;
    };
    // The installed version is 3.22a, so only 3.22b and later count as new. Lines that are not a
    // plain version, such as HTML, an empty line, a path or "3.23 beta", are never new.
    const TCase cases[] = {
        {"3.22", false}, {"3.21", false},    {"3.22a", false},     {"3.20", false},
        {"3.22b", true}, {"3.23", true},     {"3.100", true},      {"<html>", false},
        {"", false},     {"../../x", false}, {"3.23 beta", false},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(IsNewerVersion(c.Line), c.New) << c.Line;
}

TEST(VersionFile, LinesAndTheirMeaning) {
    // The byte-order mark is dropped before the version is read. An empty line inside the changes
    // is kept as an empty entry.
    TVersionInfo info = ParseVersionFile("\xEF\xBB\xBF"
                                         "3.23\r\nc2lnbmF0dXJl\r\nПервое\r\n\r\nВторое\r\n");
    EXPECT_EQ(info.Version, "3.23");
    EXPECT_EQ(info.SignatureLine, "c2lnbmF0dXJl");
    EXPECT_EQ(info.Changes, QStringList({"Первое", "", "Второе"}));

    // Two lines, the second empty: a version with no changes listed.
    info = ParseVersionFile("3.23\n\n");
    EXPECT_EQ(info.Version, "3.23");
    EXPECT_TRUE(info.SignatureLine.isEmpty());
    EXPECT_TRUE(info.Changes.isEmpty());

    // No byte-order mark: code page 1251; a space after the version is not part of it.
    info = ParseVersionFile("3.22 \r\n\r\n\xcd\xee\xe2\xee\xe5");
    EXPECT_EQ(info.Version, "3.22");
    EXPECT_EQ(info.Changes, QStringList({"Новое"}));
    // With a byte-order mark, bare \r separators split the lines too. "x" is taken as the
    // signature line, so only "Юникод" is a change.
    info = ParseVersionFile(QByteArray("\xEF\xBB\xBF") + QString("3.24\rx\rЮникод").toUtf8());
    EXPECT_EQ(info.Changes, QStringList({"Юникод"}));
}

TEST(VersionFile, FilesNamingNoVersionAreRefused) {
    // Bodies without a second line, or whose first line is not a version, are refused with
    // EUpdateError rather than parsed.
    for (const QByteArray& body :
         {QByteArray(), QByteArray("3.23"), QByteArray("3.23\r\n"),
          QByteArray("<html><body>Ошибка</body></html>\n\n"), QByteArray("../../../etc/x\nsig\n")})
        EXPECT_THROW(ParseVersionFile(body), EUpdateError) << body.toStdString();
}

TEST(VersionFile, InstallerIsTheVersionsPackage) {
    EXPECT_EQ(InstallerFileName("3.23"), "sonaris_3.23_amd64.deb");
    EXPECT_TRUE(InstallerUrl("3.23").endsWith("/files/sonaris_3.23_amd64.deb"));
}

} // namespace
} // namespace sonaris::test
