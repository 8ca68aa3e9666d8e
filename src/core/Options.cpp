/*
 * Holds the program's options and keeps them in Options.xml. A table of member pointers drives
 * loading, saving, and reading or setting fields by name, so a field added there takes part in all
 * three; whole numbers are held to the ranges IntRange gives. The constructor picks the data
 * folder: the executable's folder when an Options.xml lies there (portable mode), else a folder
 * under local app data or an override. The account password never goes into the file. It goes
 * through the secret store under a key made from the login, and FPasswordForRunOnly notes when it
 * could be kept only for this run. AppOptions builds a shared instance on first use;
 * InitAppOptions replaces it.
 */
#include "core/Options.h"

#include "core/AtomicSave.h"
#include "core/Encoding.h"
#include "core/Errors.h"
#include "core/FileHelpers.h"
#include "core/SecretStore.h"
#include "core/Shell.h"
#include "core/UpdateKey.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <algorithm>
#include <optional>
#include <pugixml.hpp>
#include <sstream>
#include <variant>

namespace sonaris {
namespace {

const QString kOptionsFile = QStringLiteral("Options.xml");

using TFieldRef = std::variant<QString TOptions::*, int TOptions::*, bool TOptions::*>;

// Name is both the XML element name and the name taken by FieldText and SetFieldText.
struct TStoredField {
    const char* Name;
    TFieldRef Ref;
};

// The stored fields in file order.
const std::vector<TStoredField>& StoredFields() {
    static const std::vector<TStoredField> fields{
        {"DefaultPath", &TOptions::DefaultPath},
        {"WinampExe", &TOptions::WinampExe},
        {"AudioPath", &TOptions::AudioPath},
        {"AudioFormat", &TOptions::AudioFormat},
        {"ProxyHost", &TOptions::ProxyHost},
        {"ProxyPort", &TOptions::ProxyPort},
        {"VKLogin", &TOptions::VKLogin},
        {"VKPass", &TOptions::VKPass},
        {"BitrateFileCount", &TOptions::BitrateFileCount},
        {"LimitThreads", &TOptions::LimitThreads},
        {"SoundVolume", &TOptions::SoundVolume},
        {"NeedBitrate", &TOptions::NeedBitrate},
        {"IconInTray", &TOptions::IconInTray},
        {"MinToTray", &TOptions::MinToTray},
        {"AutoBitrate", &TOptions::AutoBitrate},
        {"SaveAudioPass", &TOptions::SaveAudioPass},
        {"UseProxy", &TOptions::UseProxy},
        {"UseAudioSignal", &TOptions::UseAudioSignal},
        {"UsePopupSignal", &TOptions::UsePopupSignal},
        {"ShowBtnOpenFolder", &TOptions::ShowBtnOpenFolder},
        {"ShowBtnThreadCnt", &TOptions::ShowBtnThreadCnt},
        {"ShowResultPanel", &TOptions::ShowResultPanel},
        {"UpdateKey", &TOptions::UpdateKey},
        {"LastFmApiKey", &TOptions::LastFmApiKey},
        {"MailRuKeySalt", &TOptions::MailRuKeySalt},
        {"TagAudioFiles", &TOptions::TagAudioFiles},
    };
    return fields;
}

// A linear, case-sensitive search; an unknown name gives nullptr, and both callers throw on it.
const TStoredField* FindField(const QString& name) {
    for (const TStoredField& f : StoredFields())
        if (name == QLatin1String(f.Name))
            return &f;
    return nullptr;
}

// The values a number may take: the ranges the options window offers;
// anything else breaks the scheduler or the sound.
std::pair<int, int> IntRange(const QString& name) {
    // Every other number (ProxyPort, BitrateFileCount) takes 1 to 1048576.
    if (name == QLatin1String("LimitThreads"))
        return {1, 10};
    if (name == QLatin1String("SoundVolume"))
        return {0, 10};
    return {1, 1 << 20};
}

// The document as UTF-8 for the parser. A declaration naming one of the
// Cyrillic code pages is honoured (the parser itself knows only the Unicode
// forms and Latin-1); anything else is left to the parser.
std::optional<QByteArray> CyrillicXmlAsUtf8(const QByteArray& xml) {
    if (!xml.startsWith("<?xml"))
        return std::nullopt;
    const qsizetype end = xml.indexOf("?>");
    if (end < 0)
        return std::nullopt;
    // Only the declaration is lowercased, so "Windows-1251" matches; the body keeps its bytes.
    const QByteArray declaration = xml.left(end).toLower();
    const qsizetype at = declaration.indexOf("encoding");
    if (at < 0)
        return std::nullopt;
    // 8 is the length of "encoding"; spaces and '=' are skipped to reach the opening quote.
    qsizetype open = at + 8;
    while (open < declaration.size() && (declaration[open] == ' ' || declaration[open] == '='))
        ++open;
    if (open >= declaration.size() || (declaration[open] != '"' && declaration[open] != '\''))
        return std::nullopt;
    const qsizetype close = declaration.indexOf(declaration[open], open + 1);
    const QByteArray name = declaration.mid(open + 1, close - open - 1).trimmed();
    // For example, a cp1251 body after "?>" is converted and put behind a new UTF-8 declaration.
    const QByteArray body = xml.mid(end + 2);
    const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
    if (name == "windows-1251" || name == "cp1251")
        return head + FromCp1251(body).toUtf8();
    if (name == "koi8-r")
        return head + FromKoi8(body).toUtf8();
    return std::nullopt;
}

std::optional<int> ParseInt(const QString& text) {
    bool ok = false;
    // Empty or non-numeric text gives nullopt, which leaves the field as it was when loading.
    const int value = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// "0" is false, any other whole number true, and "True"/"False" in any case.
std::optional<bool> ParseBool(const QString& text) {
    // Numbers are tried first, so the "-1" that FieldText writes for true reads back as true.
    if (auto number = ParseInt(text))
        return *number != 0;
    const QString word = text.trimmed();
    if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

QString WithSlash(const QString& dir) {
    // cleanPath folds "." and ".." segments, and one trailing '/' lets names be appended directly:
    // "/home/a/../b" becomes "/home/b/".
    QString path = QDir::cleanPath(dir);
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

bool ReadPIFlag(const QString& settingsFile) {
    // With no settings file given, the platform's native settings store for the program is used;
    // otherwise the named INI file. A missing or unreadable value counts as false.
    std::unique_ptr<QSettings> settings =
        settingsFile.isEmpty()
            ? std::make_unique<QSettings>(QStringLiteral("Brenox"), QStringLiteral("Sonaris3"))
            : std::make_unique<QSettings>(settingsFile, QSettings::IniFormat);
    const QVariant value = settings->value(QStringLiteral("Options/PI"));
    if (!value.isValid())
        return false;
    return ParseBool(value.toString()).value_or(false);
}

std::unique_ptr<TOptions>& AppOptionsSlot() {
    // A function-local static, made on first use and shared by AppOptions and InitAppOptions.
    static std::unique_ptr<TOptions> slot;
    return slot;
}

} // namespace

TOptionsPlaces TOptionsPlaces::System() {
    TOptionsPlaces places;
    places.ExeDir = QCoreApplication::applicationDirPath();
    places.LocalAppData = SpecialFolderPath(TSpecialFolder::sfLocalAppData);
    // Fallbacks for a platform that names no folder: ~/.local/share for data, the home folder for
    // downloads.
    if (places.LocalAppData.isEmpty())
        places.LocalAppData = QDir::homePath() + QStringLiteral("/.local/share");
    places.DownloadDir = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (places.DownloadDir.isEmpty())
        places.DownloadDir = QDir::homePath();
    return places;
}

TOptions::TOptions(const TOptionsPlaces& Places) {
    DefaultPath = WithSlash(Places.DownloadDir);
    FExeDir = WithSlash(Places.ExeDir);
    // Computed even in portable mode, so SetPortableMode(false) has a folder to switch back to.
    FLocalDataPath =
        WithSlash(Places.DataOverride.isEmpty() ? Places.LocalAppData + QStringLiteral("/Sonaris")
                                                : QDir(Places.DataOverride).absolutePath());
    // Portable only without an override and when Options.xml already lies beside the executable.
    const bool portable = Places.DataOverride.isEmpty() && QFileInfo::exists(FExeDir + kOptionsFile);
    DataPath = portable ? FExeDir : FLocalDataPath;
    QDir().mkpath(DataPath); // a failure shows when the state files are written
    AudioPath = DefaultPath + QStringLiteral("Music/");
    AudioFormat = QStringLiteral("%0:s\\%0:s - %1:s [битрейт].mp3");
    WinampExe = WinampExeFromCommand(Places.WinampCommand);
    UseIExplore = ReadPIFlag(Places.SettingsFile);
    UpdateKey = QString::fromLatin1(kDefaultUpdateKey);
}

QString TOptions::SecretKey() const {
    // An empty login gives an empty key, and every caller then leaves the secret store alone.
    return VKLogin.isEmpty() ? QString() : QStringLiteral("vk/") + VKLogin;
}

// A missing file is not an error: defaults stay and FLoadError stays empty. A read failure sets
// FLoadDenied and leaves the file alone. A parse failure reports damage and, with keepDamaged,
// copies the file to ".bad".
void TOptions::LoadOptions(bool keepDamaged) {
    FLoadError.clear();
    FLoadDenied = false;
    QFile file(DataPath + kOptionsFile);
    if (!file.exists())
        return;
    const QString shown = QDir::toNativeSeparators(file.fileName());
    QByteArray xml;
    if (file.open(QIODevice::ReadOnly))
        xml = file.readAll();
    // Covers both a file that would not open and a read that failed part way.
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        // Not damaged, only out of reach: it stays as it is.
        FLoadDenied = true;
        FLoadError =
            QStringLiteral("Не удалось прочитать файл настроек \"%1\": %2; взяты настройки по умолчанию")
                .arg(shown, file.errorString());
        return;
    }
    file.close();
    if (LoadOptionsXml(xml))
        return;
    FLoadError = QStringLiteral("Файл настроек \"%1\" повреждён; взяты настройки по умолчанию").arg(shown);
    if (!keepDamaged)
        return;
    // Keep the damaged file beside the new one so nothing the user had is lost.
    const QString kept = DataPath + kOptionsFile + QStringLiteral(".bad");
    // An older ".bad" is removed first, because QFile::copy does not overwrite an existing file.
    QFile::remove(kept);
    if (QFile::copy(file.fileName(), kept))
        FLoadError += QStringLiteral(", старый файл сохранён как \"%1\"").arg(QDir::toNativeSeparators(kept));
    else
        FLoadError += QStringLiteral("; сохранить его копию не удалось");
}

// Returns false only when the parser rejects the bytes. A missing element clears a text field but
// leaves a number or a flag at its current value.
bool TOptions::LoadOptionsXml(const QByteArray& Xml) {
    pugi::xml_document doc;
    const std::optional<QByteArray> converted = CyrillicXmlAsUtf8(Xml);
    const QByteArray& bytes = converted ? *converted : Xml;
    // Converted bytes are parsed as UTF-8; otherwise pugixml finds the encoding from a byte-order
    // mark or the declaration.
    if (!doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()), pugi::parse_default,
                         converted ? pugi::encoding_utf8 : pugi::encoding_auto))
        return false;
    // The root element's name is not checked; only its "Options" child is read. SaveOptions writes
    // XMLOptions/Options.
    const pugi::xml_node options = doc.document_element().child("Options");
    for (const TStoredField& f : StoredFields()) {
        const QString text = QString::fromUtf8(options.child(f.Name).text().get());
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(this->*member)>;
                if constexpr (std::is_same_v<T, QString>) {
                    this->*member = text;
                } else if constexpr (std::is_same_v<T, int>) {
                    // A hand-written value out of range is brought to the nearest one allowed.
                    const auto [low, high] = IntRange(QLatin1String(f.Name));
                    // Out-of-range values are clamped: LimitThreads 25 becomes 10, and SoundVolume
                    // -3 becomes 0.
                    if (const std::optional<int> number = ParseInt(text))
                        this->*member = std::clamp(*number, low, high);
                } else {
                    this->*member = ParseBool(text).value_or(this->*member);
                }
            },
            f.Ref);
    }
    // Reset on every load, then set again from how the password was found.
    FPasswordForRunOnly = false;
    if (!VKPass.isEmpty()) {
        // An older file kept the password scrambled: move it to the keyring.
        VKPass = UnscramblePassword(VKPass);
        // The password is written to the store only with SaveAudioPass, a login and a working
        // store. Otherwise it stays in memory for this run, and the next SaveOptions writes VKPass
        // empty.
        const bool kept = SaveAudioPass && !SecretKey().isEmpty() && SecretStore().Available() &&
                          SecretStore().Write(SecretKey(), VKPass);
        FPasswordForRunOnly = !kept;
    } else if (SaveAudioPass && !SecretKey().isEmpty() && SecretStore().Available()) {
        // A failed or empty store read leaves the password empty.
        VKPass = SecretStore().Read(SecretKey()).value_or(QString());
    }
    return true;
}

// The file is written first, and a failure throws before the secret store is touched. Then the
// password is written or its entry removed.
void TOptions::SaveOptions() {
    pugi::xml_document doc;
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node options = doc.append_child("XMLOptions").append_child("Options");
    for (const TStoredField& f : StoredFields()) {
        // The password never goes into the file; the keyring keeps it.
        const QString text =
            f.Name == std::string_view("VKPass") ? QString() : FieldText(QLatin1String(f.Name));
        // Every field is written, defaults too, in table order.
        options.append_child(f.Name).text().set(text.toUtf8().constData());
    }
    std::ostringstream xml;
    doc.save(xml, "  ", pugi::format_default, pugi::encoding_utf8);
    const std::string data = xml.str();

    const QString path = DataPath + kOptionsFile;
    QDir().mkpath(DataPath);
    QString reason;
    // A failed write throws with the reason SaveFileAtomically gives.
    if (!SaveFileAtomically(path, QByteArray(data.data(), qsizetype(data.size())), &reason, true))
        throw ESonarisError(QStringLiteral("Не удалось записать настройки в \"%1\": %2")
                                .arg(QDir::toNativeSeparators(path), reason));

    const QString key = SecretKey();
    if (key.isEmpty()) { // no account to file the password under
        // With no account key, a password meant to be saved can live only in memory.
        FPasswordForRunOnly = SaveAudioPass && !VKPass.isEmpty();
        return;
    }
    TSecretStore& store = SecretStore();
    if (!store.Available()) {
        FPasswordForRunOnly = SaveAudioPass && !VKPass.isEmpty();
        return;
    }
    // With saving off or no password, the entry is removed, so no earlier password stays in the
    // store. The result of the removal is not checked.
    if (SaveAudioPass && !VKPass.isEmpty())
        FPasswordForRunOnly = !store.Write(key, VKPass);
    else
        store.Remove(key);
}

bool TOptions::PortableMode() const {
    // Both paths went through WithSlash, so equal folders compare as equal strings.
    return DataPath == FExeDir;
}

void TOptions::SetPortableMode(bool On) {
    if (On == PortableMode())
        return;
    if (On) {
        // Only DataPath changes; the file appears beside the executable at the next SaveOptions.
        DataPath = FExeDir;
    } else {
        DataPath = FLocalDataPath;
        QDir().mkpath(DataPath);
        // Removing the file beside the executable keeps the next start from choosing portable
        // mode.
        QFile::remove(FExeDir + kOptionsFile);
    }
}

const QStringList& TOptions::StoredFieldNames() {
    // Built once, in table order.
    static const QStringList names = [] {
        QStringList list;
        for (const TStoredField& f : StoredFields())
            list << QLatin1String(f.Name);
        return list;
    }();
    return names;
}

// Flags read as "-1" or "0", numbers as decimal text. An unknown name throws.
QString TOptions::FieldText(const QString& Name) const {
    const TStoredField* f = FindField(Name);
    if (!f)
        throw ESonarisError(QStringLiteral("Нет такой настройки: %1").arg(Name));
    return std::visit(
        [&](auto member) -> QString {
            using T = std::remove_cv_t<std::remove_reference_t<decltype(this->*member)>>;
            if constexpr (std::is_same_v<T, QString>)
                return this->*member;
            else if constexpr (std::is_same_v<T, int>)
                return QString::number(this->*member);
            else
                return this->*member ? QStringLiteral("-1") : QStringLiteral("0");
        },
        f->Ref);
}

// Stricter than loading: an out-of-range number throws instead of being clamped. SoundVolume "11"
// throws here, while LoadOptionsXml would make it 10.
void TOptions::SetFieldText(const QString& Name, const QString& Value) {
    const TStoredField* f = FindField(Name);
    if (!f)
        throw ESonarisError(QStringLiteral("Нет такой настройки: %1").arg(Name));
    auto bad = [&] {
        return ESonarisError(QStringLiteral("Неверное значение для %1: \"%2\"").arg(Name, Value));
    };
    std::visit(
        [&](auto member) {
            using T = std::remove_reference_t<decltype(this->*member)>;
            if constexpr (std::is_same_v<T, QString>) {
                this->*member = Value;
            } else if constexpr (std::is_same_v<T, int>) {
                const std::optional<int> number = ParseInt(Value);
                const auto [low, high] = IntRange(Name);
                if (!number || *number < low || *number > high)
                    throw bad();
                this->*member = *number;
            } else {
                const std::optional<bool> flag = ParseBool(Value);
                if (!flag)
                    throw bad();
                this->*member = *flag;
            }
        },
        f->Ref);
}

TOptions& AppOptions() {
    auto& slot = AppOptionsSlot();
    // Without an earlier InitAppOptions, an instance is built with the default constructor.
    if (!slot)
        slot = std::make_unique<TOptions>();
    return *slot;
}

TOptions& InitAppOptions(const TOptionsPlaces& Places) {
    // Any earlier instance is destroyed, so references taken from AppOptions before this call no
    // longer refer to a live object.
    AppOptionsSlot() = std::make_unique<TOptions>(Places);
    return *AppOptionsSlot();
}

QString WinampExeFromCommand(const QString& Command) {
    // Drops the first character and the last six: "\"x.exe\" \"%1\"" gives "x.exe". A command of 7
    // characters or fewer gives empty text.
    if (Command.size() <= 7)
        return {};
    return Command.mid(1, Command.size() - 7);
}

bool OpenUrl(const QString& Url) {
    // UseIExplore would name a Windows browser; here the default handler opens the link either way.
    return Shell().OpenUrl(Url);
}

} // namespace sonaris
