/*
 * Checks how a multi-search names its folder, playlist and per-track file template from a music
 * folder and a typed name. Any name must become a single file name inside that folder. The
 * editor's playlist lines must name files the same way. Templates use %0:s for the artist and %1:s
 * for the title, with a backslash as folder separator; ConfinedPath turns that into a path under
 * the music folder.
 */
#include "downloads/MultiSearchFiles.h"

#include "core/Format.h"
#include "downloads/SafePath.h"

#include <gtest/gtest.h>

using namespace sonaris;

TEST(MultiSearchFiles, PlaylistFolderAndTemplates) {
    const QString music = "/home/u/Music/";
    // With both flags set, the name is trimmed, gets its own folder and a playlist named after it,
    // and files are numbered, here [3]. With both flags clear there is no playlist and no number.
    const TMultiSearchPlan rock = PlanMultiSearch(music, "  Rock ", true, true);
    EXPECT_EQ(rock.Name, "Rock");
    EXPECT_EQ(rock.Folder, music + "Rock/");
    EXPECT_EQ(rock.PlaylistPath, music + "Rock/Rock.m3u");
    EXPECT_FALSE(rock.UniquePlaylist);
    EXPECT_EQ(MultiSearchFormat(rock, 3), "Rock\\[3] %0:s - %1:s.mp3");

    const TMultiSearchPlan plain = PlanMultiSearch(music, "Rock", false, false);
    EXPECT_EQ(MultiSearchFormat(plain, 3), "Rock\\%0:s - %1:s.mp3");
    EXPECT_TRUE(plain.PlaylistPath.isEmpty());

    // Without a name each file goes into its artist's folder and the playlist into the music folder.
    const TMultiSearchPlan unnamed = PlanMultiSearch(music, "   ", true, true);
    EXPECT_EQ(unnamed.Folder, music);
    EXPECT_EQ(unnamed.PlaylistPath, music + "playlist.m3u");
    EXPECT_TRUE(unnamed.UniquePlaylist);
    EXPECT_EQ(MultiSearchFormat(unnamed, 12), "%0:s\\[12] %0:s - %1:s.mp3");
}

TEST(MultiSearchFiles, NameIsOneFileNameNeverAPath) {
    const QString music = "/m/";
    struct Case {
        QString Name;
        QString Folder;
    };
    // Slashes, backslashes and colons are dropped, and a name that is ".." or all "?" becomes "_".
    const Case cases[] = {
        {"../../etc", "/m/....etc/"},    {"a/b\\c", "/m/abc/"}, {"..", "/m/_/"}, {"???", "/m/_/"},
        {"Хиты: 100%", "/m/Хиты 100%/"},
    };
    for (const Case& c : cases) {
        const TMultiSearchPlan plan = PlanMultiSearch(music, c.Name, true, true);
        EXPECT_EQ(plan.Folder, c.Folder) << c.Name.toStdString();
        EXPECT_TRUE(plan.PlaylistPath.startsWith(plan.Folder));
        EXPECT_FALSE(plan.PlaylistPath.mid(plan.Folder.size()).contains('/'));
        // The folder goes into a template as it is: a percent sign is no placeholder.
        const QString name = FormatText(MultiSearchFormat(plan, 1), {"A", "T"});
        EXPECT_EQ(ConfinedPath(music, name), plan.Folder + "[1] A - T.mp3") << c.Name.toStdString();
    }
    // A name longer than a file name may be is cut, the playlist keeping its extension.
    const TMultiSearchPlan longName = PlanMultiSearch(music, QString(300, QChar(u'ж')), true, true);
    EXPECT_LE(longName.PlaylistPath.mid(longName.Folder.size()).toUtf8().size(), 255);
    EXPECT_TRUE(longName.PlaylistPath.endsWith(".m3u"));
}

TEST(MultiSearchFiles, EditorPlaylistNamesFilesAsTheSearchDoes) {
    // An empty list gives only the header. Each name adds an #EXTINF line and its numbered file
    // name, with "/" and "?" dropped as in folder names.
    EXPECT_EQ(EditorPlaylistLines({}), QStringList{"#EXTM3U"});
    EXPECT_EQ(EditorPlaylistLines({"Кино - Кукушка", "AC/DC - Back in Black?"}),
              QStringList({"#EXTM3U", "#EXTINF:0,Кино - Кукушка", "[1] Кино - Кукушка.mp3",
                           "#EXTINF:0,AC/DC - Back in Black?", "[2] ACDC - Back in Black.mp3"}));
}
