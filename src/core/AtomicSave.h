#pragma once

#include <QByteArray>
#include <QString>

namespace sonaris {

// A file replaced as a whole or not at all: the bytes go to a temporary
// file beside it (unnamed where the file system allows, "<name>.XXXXXX" just
// before the rename), every write, the flush to disk and the close are
// checked, and only Commit renames the temporary over the file. Any failure,
// or an object destroyed before Commit, removes the temporary and leaves the
// old file as it was; Reason() then tells why (WriteFailureReason).
// A new file gets the usual permissions, or owner-only ones with ownerOnly;
// an existing one keeps its own unless ownerOnly narrows them.
class TAtomicFile {
public:
    explicit TAtomicFile(const QString& path, bool ownerOnly = false);
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    bool Open();
    bool Write(const char* data, qsizetype length);
    bool Commit();
    const QString& Reason() const { return FReason; }
    // The errno value of the failure, 0 when none.
    int SystemCode() const { return FSystemCode; }

private:
    bool Fail(int systemCode);
    bool Name();

    QByteArray FTarget;
    QByteArray FTemporary;
    bool FOwnerOnly;
    int FDescriptor = -1;
    int FSystemCode = 0;
    QString FReason;
};

// The whole of data into path through TAtomicFile; false with the reason in
// *reason when anything failed.
bool SaveFileAtomically(const QString& path, const QByteArray& data, QString* reason = nullptr,
                        bool ownerOnly = false);

} // namespace sonaris
