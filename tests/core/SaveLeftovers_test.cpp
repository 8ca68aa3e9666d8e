// Temporaries of cut-off saves ("<name>." and six letters or digits, as an
// atomic save names the copy it puts in place) are found by that exact shape
// and nothing else.
#include "core/SaveLeftovers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace sonaris {
namespace {

void Touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(SaveLeftovers, OnlyTemporariesOfTheNamedFilesGo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList kept{"Options.xml",       "Options.xml.bad",  "Options.xml.1234567",
                           "Options.xml.ab-d1", "Other.txt.abcdef", "DLList.ls3"};
    const QStringList gone{"Options.xml.aB3xY9", "DLList.ls3.Qw12er", "SearchHistory.lst.000000"};
    for (const QString& name : kept + gone)
        Touch(dir.filePath(name));

    EXPECT_EQ(RemoveSaveLeftovers(dir.path(), {"Options.xml", "DLList.ls3", "SearchHistory.lst"}), 3);
    QStringList left = QDir(dir.path()).entryList(QDir::Files);
    left.sort();
    QStringList expected = kept;
    expected.sort();
    EXPECT_EQ(left, expected);
}

} // namespace
} // namespace sonaris
