// Tagging finished MP3 files with TagLib.
#include "downloads/AudioTags.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/mpegproperties.h>
#include <taglib/textidentificationframe.h>
#include <vector>

namespace sonaris {
namespace {

// One ID3v2 text frame to write: a four-character frame id and its text.
struct TFrameText {
    const char* Id;
    QString Text;
};

// Artist, title and album are always listed, and the track only when positive. Any entry that is
// blank after trimming is dropped, so whitespace is never written as a tag. For example, Track 0
// and Album "  " leave only TPE1 and TIT2.
std::vector<TFrameText> WantedFrames(const TAudioTags& tags) {
    std::vector<TFrameText> frames{{"TPE1", tags.Artist}, {"TIT2", tags.Title}, {"TALB", tags.Album}};
    if (tags.Track > 0)
        frames.push_back({"TRCK", QString::number(tags.Track)});
    std::erase_if(frames, [](const TFrameText& f) { return f.Text.trimmed().isEmpty(); });
    return frames;
}

// The returned pointer points into holder's bytes, so the caller's holder must outlive every use
// of the name.
TagLib::FileName NativeName(const QString& path, QByteArray& holder) {
    holder = QFile::encodeName(path);
    return holder.constData();
}

// The frames the file's ID3v2 tag lacks; nothing when it cannot be read as MP3.
std::optional<std::vector<TFrameText>> MissingFrames(const QString& path, const TAudioTags& tags) {
    QByteArray name;
    // Without an audio frame it is no MP3 (a server's error page saved under the name).
    TagLib::MPEG::File file(NativeName(path, name), true);
    if (!file.isValid() || !file.audioProperties() || file.audioProperties()->bitrate() <= 0)
        return std::nullopt;
    std::vector<TFrameText> missing = WantedFrames(tags);
    // A frame counts as present only when its list is non-empty and its first frame has text; an
    // empty TIT2 frame is still rewritten.
    if (file.hasID3v2Tag()) {
        const TagLib::ID3v2::FrameListMap& present = file.ID3v2Tag()->frameListMap();
        std::erase_if(missing, [&](const TFrameText& f) {
            const auto it = present.find(f.Id);
            return it != present.end() && !it->second.isEmpty() && !it->second.front()->toString().isEmpty();
        });
    }
    return missing;
}

bool Fail(QString* reason, const QString& text) {
    if (reason)
        *reason = text;
    return false;
}

} // namespace

// The copy is tagged next to the original and then renamed over it, so a failure at any step
// before the rename leaves the original file as it was.
bool WriteAudioTags(const QString& path, const TAudioTags& tags, QString* reason) {
    const auto missing = MissingFrames(path, tags);
    if (!missing)
        return Fail(reason, QStringLiteral("не MP3-файл"));
    if (missing->empty())
        return true;

    QFile source(path);
    // The XXXXXX placeholder gets a unique suffix, and the copy stays in the same folder as the
    // original.
    QTemporaryFile copy(path + QStringLiteral(".XXXXXX"));
    if (!source.open(QIODevice::ReadOnly) || !copy.open())
        return Fail(reason, copy.errorString());
    // The copy is made in 1 MiB chunks. An empty read ends the loop both at end of file and on a
    // read error, which the check after the loop tells apart.
    for (QByteArray chunk; !(chunk = source.read(1 << 20)).isEmpty();)
        if (copy.write(chunk) != chunk.size())
            return Fail(reason, copy.errorString());
    if (source.error() != QFileDevice::NoError || !copy.flush())
        return Fail(reason, source.errorString());
    copy.setPermissions(source.permissions());
    // Qt's handle is closed before TagLib opens the copy by name; the copy is still removed on
    // return unless auto-removal is turned off.
    copy.close();

    {
        QByteArray name;
        TagLib::MPEG::File file(NativeName(copy.fileName(), name), false);
        TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
        for (const TFrameText& wanted : *missing) {
            // Removing first leaves exactly one frame of each written id.
            tag->removeFrames(wanted.Id);
            auto* frame = new TagLib::ID3v2::TextIdentificationFrame(wanted.Id, TagLib::String::UTF8);
            frame->setText(TagLib::String(wanted.Text.toStdString(), TagLib::String::UTF8));
            tag->addFrame(frame);
        }
        // Other tags (an old ID3v1 one) stay as they are and are not copied over.
        if (!file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, TagLib::ID3v2::v4,
                       TagLib::File::DoNotDuplicate))
            return Fail(reason, QStringLiteral("не удалось записать теги"));
    }
    const QByteArray from = QFile::encodeName(copy.fileName());
    const QByteArray to = QFile::encodeName(path);
    // std::rename replaces an existing target on POSIX systems, whereas QFile::rename refuses to
    // overwrite one.
    if (std::rename(from.constData(), to.constData()) != 0)
        return Fail(reason, QString::fromLocal8Bit(std::strerror(errno)));
    // The copy is now the file at path, so it must not be deleted when copy goes out of scope.
    copy.setAutoRemove(false);
    return true;
}

} // namespace sonaris
