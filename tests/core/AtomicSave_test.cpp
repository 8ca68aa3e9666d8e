// Saving a state file on a full or read-only disk: the save says why it
// failed and the old file stays whole, with no temporary left beside it.
#include "core/AtomicSave.h"
#include "core/Errors.h"
#include "core/Options.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace sonaris;
using sonaris::test::TSmallDisk;

namespace {

// A missing or unreadable file reads as "<missing>", which no expected content equals, so a
// vanished file fails the comparison.
QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

unsigned Mode(const QString& path) {
    struct stat info {};
    // Only the permission bits are kept; a failed stat gives 0, which no expectation matches.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

mode_t CurrentUmask() {
    // The mask can only be read by setting it, so it is set to 0 and put back at once; the process
    // mask briefly changes.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

QStringList Entries(const QString& dir) {
    // Used to check that nothing but the target file was left in the directory.
    return QDir(dir).entryList(QDir::Files | QDir::NoDotAndDotDot);
}

} // namespace

TEST(AtomicSave, FullDiskKeepsTheOldFileAndSaysWhy) {
    TSmallDisk disk(64);
    SONARIS_NEED_SMALL_DISK(disk);
    const QString path = disk.Path() + "DLList.ls3";
    // Written before Fill so that an old version exists to outlive the failed saves.
    ASSERT_TRUE(SaveFileAtomically(path, "old contents"));
    disk.Fill();
    // A few bytes (which a buffered writer holds back until it closes) and
    // more than a page.
    for (const QByteArray& data : {QByteArray("new"), QByteArray(20000, 'n')}) {
        QString reason;
        EXPECT_FALSE(SaveFileAtomically(path, data, &reason)) << data.size();
        EXPECT_EQ(reason, QStringLiteral("на диске нет места"));
        EXPECT_EQ(Read(path), "old contents");
        EXPECT_EQ(Entries(disk.Path()), QStringList{"DLList.ls3"}) << "a temporary stayed behind";
    }
    disk.Free();
    // Once space is freed, the same path saves normally again.
    EXPECT_TRUE(SaveFileAtomically(path, "new"));
    EXPECT_EQ(Read(path), "new");
}

TEST(AtomicSave, ReadOnlyDiskIsNamed) {
    TSmallDisk disk(64);
    SONARIS_NEED_SMALL_DISK(disk);
    const QString path = disk.Path() + "Options.xml";
    ASSERT_TRUE(SaveFileAtomically(path, "old"));
    ASSERT_TRUE(disk.SetReadOnly(true));
    QString reason;
    EXPECT_FALSE(SaveFileAtomically(path, "new", &reason));
    EXPECT_EQ(reason, QStringLiteral("диск доступен только для чтения"));
    EXPECT_EQ(Read(path), "old");
    // Write access is given back before the disk goes out of scope.
    disk.SetReadOnly(false);
}

TEST(AtomicSave, PermissionsOfNewAndExistingFiles) {
    QTemporaryDir dir;
    const QString shared = dir.filePath("SearchHistory.lst");
    const QString own = dir.filePath("DLList.ls3");
    // With the last argument true the file is saved owner-only, 0600 whatever the umask.
    ASSERT_TRUE(SaveFileAtomically(own, "a", nullptr, true));
    EXPECT_EQ(Mode(own), 0600);
    // A file the user opened to others is narrowed again by an owner-only save.
    ::chmod(QFile::encodeName(own).constData(), 0644);
    ASSERT_TRUE(SaveFileAtomically(own, "b", nullptr, true));
    EXPECT_EQ(Mode(own), 0600);

    ASSERT_TRUE(SaveFileAtomically(shared, "a"));
    // A new file saved without that flag gets 0666 minus the umask: 0644 under a umask of 022.
    EXPECT_EQ(Mode(shared), 0666 & ~CurrentUmask());
    ::chmod(QFile::encodeName(shared).constData(), 0640);
    ASSERT_TRUE(SaveFileAtomically(shared, "b"));
    EXPECT_EQ(Mode(shared), 0640) << "an existing file keeps its permissions";
    EXPECT_EQ(Read(shared), "b");
}

TEST(AtomicSave, SettingsOnAFullDiskThrowAndStayAsTheyWere) {
    TSmallDisk disk(64);
    SONARIS_NEED_SMALL_DISK(disk);
    TOptionsPlaces places;
    // Every place points into the small disk, so the options file and the settings file both land
    // on the disk that gets filled.
    places.ExeDir = disk.Path() + "exe";
    places.LocalAppData = disk.Path() + "local";
    places.DataOverride = disk.Path();
    places.SettingsFile = disk.Path() + "registry.ini";
    TOptions options(places);
    options.DataPath = disk.Path();
    options.ProxyHost = "before";
    options.SaveOptions();
    const QByteArray before = Read(disk.Path() + "Options.xml");
    ASSERT_TRUE(before.contains("before"));
    disk.Fill();
    // Three thousand characters make the new contents larger than the old ones.
    options.ProxyHost = QString(3000, u'x');
    try {
        options.SaveOptions();
        FAIL() << "a save on a full disk must fail";
    } catch (const ESonarisError& e) {
        // The thrown message carries the same reason SaveFileAtomically gives, after a prefix and
        // a colon.
        EXPECT_TRUE(e.Message().endsWith(QStringLiteral(": на диске нет места")))
            << e.Message().toStdString();
    }
    // The failed save left the earlier options file byte for byte.
    EXPECT_EQ(Read(disk.Path() + "Options.xml"), before);
}
