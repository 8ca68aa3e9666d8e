#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

namespace sonaris {

class TFolderLock;

// One program per data folder: the first start holds a lock file there and
// listens for later starts, which ask it to come forward and then exit, so two
// programs never write the same state files.
class TSingleInstance : public QObject {
    Q_OBJECT
public:
    explicit TSingleInstance(const QString& dataPath, QObject* parent = nullptr);
    ~TSingleInstance() override;

    // True when this process now owns the data folder. False when another
    // program does; it has been asked to bring its window up.
    bool Acquire();
    // After a failed Acquire that reached no window (the command-line program
    // holds the folder, or it cannot be had): the reason for the user.
    const QString& RefusalText() const { return FRefusal; }

    // Runs in the first program when a later start asked for it.
    std::function<void()> OnActivate;

    // The local server name of a data folder (per user and folder).
    static QString ServerName(const QString& dataPath);

private:
    QString FName;
    // Held while this object lives.
    std::unique_ptr<TFolderLock> FLock;
    QString FRefusal;
    QLocalServer* FServer = nullptr;
};

} // namespace sonaris
