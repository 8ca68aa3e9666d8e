// Replays the inputs kept for one fuzz target: files that once crashed it and
// its seeds. A crash or a failed check aborts the program, failing the test.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace sonaris::test {
namespace {

TEST(FuzzReplay, EveryKeptInputPasses) {
    const QString folder =
        qEnvironmentVariable("SONARIS_SOURCE_DIR") + QStringLiteral("/fuzz/corpus/") + SONARIS_FUZZ_NAME;
    ASSERT_TRUE(QDir(folder).exists()) << folder.toStdString();
    int replayed = 0;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QByteArray bytes = file.readAll();
        SCOPED_TRACE(file.fileName().toStdString());
        EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                         static_cast<size_t>(bytes.size())),
                  0);
        ++replayed;
    }
    EXPECT_GT(replayed, 0) << "no input kept in " << folder.toStdString();
}

} // namespace
} // namespace sonaris::test
