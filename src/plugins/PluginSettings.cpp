/*
 * Keeps each plugin's saved account: the login goes to an ini file in the data folder with an
 * empty password key, and the password goes to the secret store and to a per-run map guarded by a
 * mutex. LoadPluginSettings reads the plugin's section; a password still found in the file is
 * handed to the store and the file is rewritten without it, but only when the store accepts it.
 * KeptPassword asks the run map before the store, so a password set during this run is answered
 * even when no store is available. SavePluginSettings writes the whole file through an atomic
 * save.
 */
#include "plugins/PluginSettings.h"

#include "core/AtomicSave.h"
#include "core/Encoding.h"
#include "core/Options.h"
#include "core/SecretStore.h"
#include "core/TextCutting.h"

#include <QFile>
#include <QHash>
#include <mutex>

namespace sonaris {

namespace {

const QString kLoginKey = QStringLiteral("EditLogin");
const QString kPasswordKey = QStringLiteral("EditPass");

QString SecretKey(const QString& pluginName) {
    return QStringLiteral("plugin/%1").arg(pluginName);
}

// Passwords kept for the run when no keyring answers.
struct TRunPasswords {
    std::mutex Lock;
    QHash<QString, QString> ByPlugin;
};
TRunPasswords& RunPasswords() {
    static TRunPasswords passwords;
    return passwords;
}

// The run map is always updated first. The result is true only when the secret store took the
// password, and an empty password removes the stored entry instead of writing an empty one.
bool KeepPassword(const QString& pluginName, const QString& password) {
    {
        std::lock_guard lock(RunPasswords().Lock);
        RunPasswords().ByPlugin.insert(pluginName, password);
    }
    TSecretStore& store = SecretStore();
    if (!store.Available())
        return false;
    return password.isEmpty() ? (store.Remove(SecretKey(pluginName)), true)
                              : store.Write(SecretKey(pluginName), password);
}

// The run map wins over the store, so within one run the password saved last is answered even if
// the store still holds an older one.
QString KeptPassword(const QString& pluginName) {
    {
        std::lock_guard lock(RunPasswords().Lock);
        if (const auto it = RunPasswords().ByPlugin.constFind(pluginName);
            it != RunPasswords().ByPlugin.constEnd())
            return *it;
    }
    TSecretStore& store = SecretStore();
    return store.Available() ? store.Read(SecretKey(pluginName)).value_or(QString()) : QString();
}

// The values of the plugin's section: "[name]", then "key=value" lines.
QHash<QString, QString> ReadSection(const QString& path, const QString& section) {
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    bool inside = false;
    QString text = DecodeStoredText(file.readAll());
    // Both CRLF and lone CR become LF, so files with either line ending split the same way; CRLF
    // is replaced first so it does not turn into two breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QStringList lines = text.split(u'\n');
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // Each header line switches the state: a section with another name ends the plugin's,
            // and a repeated header of the same name resumes it.
            inside = line.mid(1, line.size() - 2) == section;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // A line with no '=' or with an empty key is skipped. The key is trimmed, but the value
        // keeps any spaces after '='. A later duplicate key overwrites an earlier one.
        if (inside && eq > 0)
            values.insert(line.left(eq).trimmed(), line.mid(eq + 1));
    }
    return values;
}

} // namespace

QString PluginSettingsPath(const QString& pluginName) {
    // A name that comes out empty or starts with a dot gets "plugin" prepended, e.g. "" gives
    // "plugin.ini" and ".x" gives "plugin.x.ini".
    QString name = CleanFileName(pluginName).trimmed();
    if (name.isEmpty() || name.startsWith(u'.'))
        name.prepend(QStringLiteral("plugin"));
    return AppOptions().DataPath + name + QStringLiteral(".ini");
}

TPluginCredentials LoadPluginSettings(const QString& pluginName) {
    const QString path = PluginSettingsPath(pluginName);
    const QHash<QString, QString> values = ReadSection(path, pluginName);
    TPluginCredentials account{values.value(kLoginKey), values.value(kPasswordKey)};
    if (!account.Password.isEmpty()) {
        // An older file kept the password in the clear: it moves to the keyring.
        if (KeepPassword(pluginName, account.Password))
            SavePluginSettings(pluginName, account, nullptr);
        return account;
    }
    // The stored password is looked up only when a login is saved; an account with no login comes
    // back with an empty password.
    if (!account.Login.isEmpty())
        account.Password = KeptPassword(pluginName);
    return account;
}

bool SavePluginSettings(const QString& pluginName, const TPluginCredentials& account, QString* error) {
    // The password goes to the run map and the store before the file is written, and the file
    // holds only an empty EditPass. CR and LF are stripped from the login so it cannot begin a new
    // line in the file.
    KeepPassword(pluginName, account.Password);
    const QString text =
        QStringLiteral("[%1]\r\n%2=%3\r\n%4=\r\n")
            .arg(pluginName, kLoginKey, QString(account.Login).remove(u'\r').remove(u'\n'), kPasswordKey);
    const QByteArray bytes = EncodeStoredText(text);
    TAtomicFile file(PluginSettingsPath(pluginName), true);
    // The steps short-circuit, so the first one that fails stops the save and file.Reason()
    // describes it.
    if (file.Open() && file.Write(bytes.constData(), bytes.size()) && file.Commit())
        return true;
    if (error)
        *error = QStringLiteral("Не удалось сохранить настройки плагина в %1: %2")
                     .arg(PluginSettingsPath(pluginName), file.Reason());
    return false;
}

void SeedPluginSettings(const QString& pluginName, const TPluginCredentials& account) {
    // A saved account counts only if a password is found, from the file, the run map or the store.
    // A file with no login never looks one up, so it is overwritten by the seed.
    if (LoadPluginSettings(pluginName).Password.isEmpty())
        SavePluginSettings(pluginName, account, nullptr);
}

} // namespace sonaris
