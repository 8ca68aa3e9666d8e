// The program's read-only files are found relative to the program's folder:
// installed, moved to another prefix, unpacked as one folder, or in the build
// folder (the source tree).
#include "core/ResourcePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace sonaris {
namespace {

void Touch(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

bool IsBelow(const QString& path, const QString& folder) {
    return QDir::cleanPath(path).startsWith(QDir::cleanPath(folder) + u'/');
}

TEST(ResourcePath, InstalledTreeIsFoundWhereverItIsMoved) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString bin = root.filePath("usr/bin");
    ASSERT_TRUE(QDir().mkpath(bin));

    // Nothing there yet: the installed place, below the prefix and outside bin/.
    const QString help = ResourcePath("Help/index.html", bin);
    const QString plugins = ResourcePath("Plugins", bin);
    EXPECT_TRUE(help.endsWith("/share/sonaris/Help/index.html")) << help.toStdString();
    EXPECT_TRUE(plugins.endsWith("/sonaris/plugins")) << plugins.toStdString();
    for (const QString& path : {help, plugins}) {
        EXPECT_TRUE(IsBelow(path, root.filePath("usr"))) << path.toStdString();
        EXPECT_FALSE(IsBelow(path, bin)) << path.toStdString();
    }
    EXPECT_NE(QFileInfo(help).path(), QFileInfo(plugins).path());
    EXPECT_EQ(ResourcePath("Plugins/x.so", bin), plugins + "/x.so");

    Touch(help);
    Touch(plugins + "/x.so");
    EXPECT_EQ(ResourcePath("Help/index.html", bin), help);
    EXPECT_EQ(ResourcePath("Plugins/x.so", bin), plugins + "/x.so");

    // The same tree under another prefix finds its own copy.
    const QString moved = root.filePath("opt/sonaris");
    ASSERT_TRUE(QDir().mkpath(root.filePath("opt")));
    ASSERT_TRUE(QDir().rename(root.filePath("usr"), moved));
    EXPECT_EQ(ResourcePath("Help/index.html", moved + "/bin"),
              QString(help).replace(root.filePath("usr"), moved));
}

TEST(ResourcePath, OneFolderHoldingEverythingIsFoundBesideTheProgram) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    Touch(folder.filePath("Skins/ResUp.png"));
    Touch(folder.filePath("Plugins/x.so"));
    EXPECT_EQ(ResourcePath("Skins/ResUp.png", folder.path()), folder.filePath("Skins/ResUp.png"));
    EXPECT_EQ(ResourcePath("Plugins/x.so", folder.path()), folder.filePath("Plugins/x.so"));
}

TEST(ResourcePath, ProgramInTheBuildFolderReadsTheSourceTree) {
    const QString source = qEnvironmentVariable("SONARIS_SOURCE_DIR");
    ASSERT_FALSE(source.isEmpty());
    const QString found = ResourcePath("Help/index.html");
    EXPECT_EQ(QFileInfo(found).canonicalFilePath(),
              QFileInfo(source + "/Help/index.html").canonicalFilePath());
}

} // namespace
} // namespace sonaris
