/*
 * Runs one download on a worker thread. The constructor registers the worker with the task's slot
 * and the active lists. Execute then copies what it needs from the task, may let a plugin resolve
 * the link, opens or resumes the local file and streams the answer into it. Transfer callbacks
 * update size, percent and status text through WithTask, which touches the task only under the
 * slot lock and not at all once the task is gone. Afterwards the file may be tagged,
 * FinishTransfer on the window thread decides done, pause or error, and Detach unregisters the
 * worker.
 */
#include "downloads/DLItemProcess.h"

#include "core/FileHelpers.h"
#include "core/Options.h"
#include "core/TextCutting.h"
#include "core/UiBridge.h"
#include "core/WriteErrors.h"
#include "downloads/ActiveJobs.h"
#include "downloads/AudioTags.h"
#include "downloads/DownloadQueue.h"
#include "downloads/SafePath.h"
#include "downloads/Scheduler.h"
#include "net/CookieJar.h"
#include "net/HttpErrors.h"
#include "net/Transfer.h"
#include "plugins/PluginHost.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <cerrno>
#include <cmath>

namespace sonaris {

namespace {

// These are shared by all workers and read only when a worker is built, so SetTimeouts affects
// later downloads only.
std::atomic<int> ConnectTimeoutMs{90000};
std::atomic<int> ReadTimeoutMs{90000};

constexpr std::chrono::milliseconds kTextInterval{100};

// Attempts in a row that leave the file no longer than it has ever been wait
// longer each time (0.5 s, 1 s, 2 s, 4 s); the fifth ends in an error.
constexpr int kMaxFruitlessAttempts = 5;
constexpr std::chrono::milliseconds kFirstBackOff{500};

// The Windows code of a connection that timed out, and its counterpart here.
constexpr int kWsaTimedOut = 10060;

// nearbyint follows the current rounding mode, which by default rounds halves to even: 2.5 becomes
// 2 and 3.5 becomes 4.
std::int64_t RoundEven(double value) {
    return static_cast<std::int64_t>(std::nearbyint(value));
}

} // namespace

void TDLItemProcess::SetTimeouts(int connectMs, int readMs) {
    ConnectTimeoutMs = connectMs;
    ReadTimeoutMs = readMs;
}

TDLItemProcess::TDLItemProcess(const std::shared_ptr<TDLInfo>& task)
    : TaskSlot(task->Slot()), FPluginIndex(task->PluginIndex()), FDefaultPath(AppOptions().DefaultPath),
      FTagFiles(AppOptions().TagAudioFiles) {
    auto client = CreateHttpClient(false);
    client->SetCookieJar(PluginCookieJar());
    client->SetConnectTimeout(ConnectTimeoutMs);
    client->SetReadTimeout(ReadTimeoutMs);
    Client = std::make_unique<TTransfer>(std::move(client));
    // The callbacks capture this. Client is a member, so it is destroyed together with the worker.
    Client->OnWorkBegin = [this](std::int64_t announced, std::int64_t rangeStart) {
        HandleWorkBegin(announced, rangeStart);
    };
    Client->OnWork = [this](std::int64_t count) { HandleWork(count); };

    // Detach undoes this registration, whether it is called from Execute or from the destructor.
    // FDetached keeps it to a single run.
    ActiveJobCount.fetch_add(1);
    ActiveDownloads.Add(task);
    {
        std::lock_guard lock(TaskSlot->Lock);
        TaskSlot->Worker = this;
    }
    task->SetStatus(dsActive, QStringLiteral("Ожидание ответа сервера"));
    if (FPluginIndex >= 0 && PluginHost())
        PluginHost()->SetActive(FPluginIndex, true);
}

TDLItemProcess::~TDLItemProcess() {
    Detach();
}

void TDLItemProcess::Detach() {
    if (FDetached)
        return;
    FDetached = true;
    std::shared_ptr<TDLInfo> task;
    {
        std::lock_guard lock(TaskSlot->Lock);
        // Once Worker is cleared under the lock, Stop and DetachWorker no longer reach this
        // object.
        task = TaskSlot->Task.lock();
        TaskSlot->Worker = nullptr;
    }
    // Outside the slot's lock: StopAllDownloads takes the two the other way round.
    std::shared_ptr<TDLInfo> restart;
    if (task) {
        ActiveDownloads.Remove(task.get());
        // A restart asked for while this worker was ending is posted to the window thread. It runs
        // only if the task then still exists and is still listed.
        if (task->TakeRestartPending())
            restart = task;
    }
    ActiveJobCount.fetch_sub(1);
    if (restart)
        UiBridge().PostToUi([weak = std::weak_ptr<TDLInfo>(restart)] {
            if (const auto task = weak.lock(); task && task->Listed())
                StartTaskAction(task);
        });
}

void TDLItemProcess::CloseConnection() {
    Client->Close();
}

// Holding the slot lock while fn runs makes a dying task's DetachWorker wait until fn has
// finished. The shared_ptr is declared before the guard, so it is released after the lock. If it
// held the last reference, the task's destructor takes this same lock.
template <class F> bool TDLItemProcess::WithTask(F&& fn) {
    std::shared_ptr<TDLInfo> task; // released after the lock
    std::lock_guard lock(TaskSlot->Lock);
    task = TaskSlot->Task.lock();
    if (!task)
        return false;
    fn(*task);
    return true;
}

// This is a moving average: (9 × old + bytes / seconds) / 10. For example, old 1000 with 20000
// bytes in 2 s gives (9000 + 10000) / 10 = 1900. HandleWork calls it only when seconds is at least
// 1.
std::int64_t TDLItemProcess::SmoothSpeed(std::int64_t speed, std::int64_t bytes, std::int64_t seconds) {
    return RoundEven(
        (9.0 * static_cast<double>(speed) + static_cast<double>(bytes) / static_cast<double>(seconds)) /
        10.0);
}

QString TDLItemProcess::ProgressText(std::int64_t speed, std::int64_t received, std::int64_t remaining) {
    if (speed <= 0)
        return QStringLiteral("Ожидание ответа...");
    // A speed of 1536 bytes/s gives "1.5", and the dot then becomes the locale's decimal point. A
    // remaining value below 0 means unknown, so no time is appended.
    QString rate = QString::number(static_cast<double>(speed) / 1024.0, 'f', 1);
    rate.replace(QLatin1Char('.'), QLocale().decimalPoint());
    QString text = QStringLiteral("%1 Kb/s [%2] ").arg(rate, BytesToMegabytes(received));
    if (remaining >= 0)
        text += SecondsToTime(remaining);
    return text;
}

void TDLItemProcess::Execute() {
    QString referer;
    // Even when the task is already gone, Detach must run to undo the constructor's registration.
    if (!WithTask([&](TDLInfo& task) { referer = task.SourceURL(); })) {
        Detach();
        return;
    }
    Client->Client().SetReferer(referer);

    if (FPluginIndex >= 0 && !HandOffToPlugin(FPluginIndex)) {
        Detach();
        return;
    }

    QString url;
    QString path;
    // Missing values are filled in on the task itself. An empty download address takes the source
    // address, and an empty path takes a name from the address inside the default folder. The
    // validator and known size are kept for resuming.
    const bool alive = WithTask([&](TDLInfo& task) {
        if (task.DownloadURL().isEmpty())
            task.SetDownloadURL(task.SourceURL());
        url = task.DownloadURL();
        if (task.LocalPath().isEmpty())
            task.SetLocalPath(ConfinedPath(FDefaultPath, ConfinedName(FileNameFromUrl(url))));
        path = task.LocalPath();
        FValidator = task.Attempts().Validator;
        FKnownSize = task.Size();
    });
    if (!alive) {
        Detach();
        return;
    }

    // Any exception from opening the file or from the transfer goes to HandleFailure, and
    // FCompleted then stays false.
    try {
        PrepareFile(path);
        Client->Get(url, FFile);
        FCompleted = true;
    } catch (const std::exception& error) {
        HandleFailure(error);
    }
    FFile.close();
    // Tagging runs before FinishTransfer compares the file's length with the task's size.
    if (FCompleted && FTagFiles)
        TagFinishedFile();
    UiBridge().RunOnUi([this] { FinishTransfer(); });
    Detach();
}

void TDLItemProcess::TagFinishedFile() {
    QString path;
    std::optional<TAudioTags> tags;
    std::int64_t size = 0;
    if (!WithTask([&](TDLInfo& task) {
            path = task.LocalPath();
            tags = TaskTags(task);
            size = task.Size();
        }) ||
        !tags)
        return;
    // Here, off the window thread: tagging rewrites the whole file.
    if (size > 0 && QFileInfo(path).size() < size)
        return;
    // Only a file at least as long as the announced size reaches this point; a shorter one is not
    // tagged.
    if (WriteAudioTags(path, *tags)) {
        const std::int64_t tagged = QFileInfo(path).size();
        // The size on record is the file's, so the finished task still shows 100 % when read back.
        WithTask([&](TDLInfo& task) {
            // Only a task with a known size takes the tagged length, so an unknown size stays 0.
            if (task.Size() > 0)
                task.SetSize(tagged);
        });
    }
}

bool TDLItemProcess::HandOffToPlugin(int pluginIndex) {
    IPluginHost* host = PluginHost();
    if (!host)
        return true;
    const QString name = host->GetInfo(pluginIndex, 0);
    QString link;
    const bool alive = WithTask([&](TDLInfo& task) {
        task.SetActiveStatus(QStringLiteral("Обработка \"%1\" плагином").arg(name));
        link = task.SourceURL();
    });
    if (!alive)
        return false;

    QString fileName;
    // States a plugin may not pass are ignored. Going through WithTask means a task freed during
    // ProcessLink is never touched.
    const TPluginStatus onStatus = [this](int state, const QString& text) {
        if (IsValidDLState(state))
            WithTask([&](TDLInfo& task) { task.SetStatus(static_cast<TDLState>(state), text); });
    };
    TPluginResult result;
    try {
        result = host->ProcessLink(pluginIndex, link, fileName, onStatus);
    } catch (const std::exception& error) {
        const QString message = QString::fromUtf8(error.what());
        WithTask([&](TDLInfo& task) { task.SetStatus(dsError, message); });
        host->SetActive(pluginIndex, false);
        return false;
    }

    WithTask([&](TDLInfo& task) {
        // 0 means go on and download. 1 and 2 put the task back in the queue with the plugin's
        // message, and 3 is an error with that message.
        switch (result.Code) {
        case 0:
            task.SetActiveStatus(QStringLiteral("Начинаем скачивание"));
            break;
        case 1:
        case 2:
            task.SetStatus(dsQueued, result.Message);
            break;
        case 3:
            task.SetStatus(dsError, result.Message);
            break;
        default:
            // Not an answer a plugin may give: the task would look busy forever.
            task.SetStatus(
                dsError,
                QStringLiteral("Плагин \"%1\" вернул неизвестный код %2").arg(name).arg(result.Code));
            break;
        }
    });
    host->SetActive(pluginIndex, false);
    if (result.Code != 0)
        return false;

    // The plugin's own name is used as it is: a file already on disk resumes.
    const QString name0 = fileName.isEmpty() ? FileNameFromUrl(link) : fileName;
    const QString path = ConfinedPath(FDefaultPath, ConfinedName(CleanFileName(name0)));
    return WithTask([&](TDLInfo& task) {
        task.SetDownloadURL(link);
        task.SetLocalPath(path);
    });
}

void TDLItemProcess::PrepareFile(const QString& localPath) {
    const QFileInfo info(localPath);
    if (!QDir().mkpath(info.absolutePath()))
        throw EFileError(QStringLiteral("Не удалось создать папку %1").arg(info.absolutePath()));
    // An empty leftover file is deleted, so the download starts fresh. Resuming from a length of 0
    // would build the Range "bytes=-1-".
    if (info.exists() && info.size() == 0)
        QFile::remove(localPath);
    FFile.setFileName(localPath);
    const bool resume = FFile.exists();
    const std::int64_t length = resume ? FFile.size() : 0;
    // Read-write keeps the bytes already on disk; others may read the file
    // meanwhile. Unbuffered, so a full disk fails the very write that met it.
    errno = 0;
    if (!FFile.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        const int code = errno;
        throw EFileError(QStringLiteral("Не удалось открыть файл %1: %2")
                             .arg(localPath, code != 0 ? WriteFailureReason(code) : FFile.errorString()));
    }
    if (resume) {
        // With 1000 bytes on disk this asks for "bytes=999-" and sends the stored validator and
        // the known size. ResumeOffset 1000 is added to the received count when the percentage is
        // computed.
        Client->SetRange(QStringLiteral("bytes=%1-").arg(length - 1));
        Client->SetIfRange(FValidator);
        Client->SetKnownTotal(FKnownSize);
        ResumeOffset = length;
    }
}

void TDLItemProcess::HandleWorkBegin(std::int64_t announced, std::int64_t rangeStart) {
    // An answer that ignored the Range rewrites the file from its start.
    if (rangeStart == 0)
        ResumeOffset = 0;
    WithTask([&](TDLInfo& task) {
        LastTime = std::chrono::steady_clock::now();
        task.SetActiveStatus(QStringLiteral("Начинаем скачивание"));
        // The total is announced plus rangeStart: 4000 announced from byte 1000 gives 5000. With
        // no announcement the size is 0, meaning unknown.
        task.SetSize(announced > 0 ? announced + rangeStart : 0);
        TDLAttempts attempts = task.Attempts();
        attempts.Validator = Client->Validator();
        task.SetAttempts(attempts);
        task.Repaint();
    });
}

void TDLItemProcess::HandleWork(std::int64_t count) {
    const auto now = std::chrono::steady_clock::now();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now - LastTime).count();
    if (seconds >= 1) {
        LastTime = now;
        Speed = SmoothSpeed(Speed, count - LastCount, seconds);
        LastCount = count;
    }
    std::int64_t size = 0;
    const bool alive = WithTask([&](TDLInfo& task) {
        size = task.Size();
        // Subtracting 0.5 before rounding mostly rounds down. For example, 2490 of 5000 gives
        // 49.8, less 0.5 is 49.3, shown as 49.
        if (size >= 1)
            task.SetPercent(static_cast<int>(RoundEven(
                static_cast<double>(ResumeOffset + count) / static_cast<double>(size) * 100.0 - 0.5)));
        task.Repaint();
    });
    // Closing the client ends Get. This is how Stop, through Terminated, and a vanished task cut
    // the transfer.
    if (!alive || Terminated()) {
        Client->Close();
        return;
    }
    // The row is drawn about ten times a second, so the text need not be
    // built more often than that.
    if (now - FLastText < kTextInterval)
        return;
    FLastText = now;
    std::int64_t remaining = -1;
    // The remaining time is the bytes still missing divided by Speed, never below 0. It is -1 when
    // the speed or the size is unknown.
    if (Speed > 0 && size > 0)
        remaining = std::max<std::int64_t>(
            0, RoundEven(static_cast<double>(size - ResumeOffset - count) / static_cast<double>(Speed)));
    const QString text = ProgressText(Speed, count, remaining);
    WithTask([&](TDLInfo& task) { task.SetStatusText(text); });
}

bool TDLItemProcess::FailureText(const std::exception& error, int responseCode, QString& text) {
    const QString message = QString::fromUtf8(error.what());
    const QString codeText = QStringLiteral("Ошибка %1: %2").arg(responseCode).arg(message);
    // File and write errors show their own message. Timeouts, and sockets that timed out, get
    // fixed texts; other socket errors show the code and the message.
    if (dynamic_cast<const EFileError*>(&error) || dynamic_cast<const EWriteError*>(&error))
        text = message;
    else if (dynamic_cast<const EReadTimeout*>(&error))
        text = QStringLiteral("Превышено время ожидания ответа. Попробуйте позже.");
    else if (dynamic_cast<const EConnectTimeout*>(&error))
        text = QStringLiteral("Сервер не отвечает. Попробуйте позже.");
    else if (const auto* socket = dynamic_cast<const ESocketError*>(&error))
        text = socket->SystemCode() == kWsaTimedOut || socket->SystemCode() == ETIMEDOUT
                   ? QStringLiteral("Сервер не отвечает. Попробуйте позже.")
                   : codeText;
    else if (responseCode == 200 || responseCode == 206 || responseCode == 303)
        return false; // a pause, a stop or a cut while the body flowed: FinishTransfer decides
    else if (responseCode == 404)
        text = QStringLiteral("Файл не найден");
    else
        text = codeText;
    // True means text holds an error. False leaves the outcome to FinishTransfer, for 200, 206 and
    // 303 answers that failed for none of the reasons above.
    return true;
}

void TDLItemProcess::HandleFailure(const std::exception& error) {
    // The file is truncated and the validator dropped, so the next attempt neither resumes nor
    // sends the old validator.
    if (dynamic_cast<const EResumeMismatch*>(&error)) {
        // What is on disk belongs to another version of the file: start over.
        FFile.resize(0);
        WithTask([&](TDLInfo& task) {
            TDLAttempts attempts = task.Attempts();
            attempts.Validator.clear();
            task.SetAttempts(attempts);
        });
    }
    QString text;
    if (FailureText(error, Client->ResponseCode(), text))
        WithTask([&](TDLInfo& task) { task.SetStatus(dsError, text); });
}

// Take Longest 1000, length 1000 and a queued task. Fruitless goes from 2 to 3, and RetryAfter
// becomes now plus 2000 ms. Going from 4 to 5 gives up and resets the count. A longer file resets
// the count to 0 with no wait.
bool TDLItemProcess::GaveUp(TDLInfo& task, std::int64_t length) {
    TDLAttempts attempts = task.Attempts();
    if (length > attempts.Longest) {
        attempts.Longest = length;
        attempts.Fruitless = 0;
    } else if (task.State() != dsStopped) { // a pause the user asked for is no failed attempt
        ++attempts.Fruitless;
    }
    const bool giveUp = attempts.Fruitless >= kMaxFruitlessAttempts;
    attempts.RetryAfter = std::chrono::steady_clock::now();
    if (attempts.Fruitless > 0 && !giveUp)
        attempts.RetryAfter += kFirstBackOff * (1 << (attempts.Fruitless - 1));
    if (giveUp)
        attempts.Fruitless = 0; // the user's restart gets a fresh count
    task.SetAttempts(attempts);
    return giveUp;
}

void TDLItemProcess::FinishTransfer() {
    std::shared_ptr<TDLInfo> task;
    {
        std::lock_guard lock(TaskSlot->Lock);
        task = TaskSlot->Task.lock();
    }
    // A task that is gone, or already set to error by HandleFailure or the plugin, is left as it
    // is.
    if (!task || task->State() == dsError)
        return;
    if (task->State() == dsActive)
        task->SetState(dsQueued);
    const QFileInfo file(task->LocalPath());
    const std::int64_t length = file.exists() ? file.size() : 0;
    // Without an announced length only a transfer that ran to its end is complete.
    const bool shorter = task->Size() > 0 ? length < task->Size() : !FCompleted;
    if (shorter && GaveUp(*task, length)) {
        task->SetStatus(
            dsError, QStringLiteral("Сервер обрывает передачу, не присылая новых данных. Попробуйте позже."));
    } else if (shorter) {
        task->SetStatusText(QStringLiteral("[%1%] Пауза").arg(task->Percent()));
    } else {
        task->SetPercent(100);
        task->SetStatus(dsDone, QStringLiteral("Готово"));
        // The path is captured as text. The callback runs on the window thread, and only if the
        // queue has set OnDownloaded.
        UiBridge().PostToUi([path = task->LocalPath()] {
            if (DownloadQueue().OnDownloaded)
                DownloadQueue().OnDownloaded(path);
        });
    }
    task->Repaint();
}

} // namespace sonaris
