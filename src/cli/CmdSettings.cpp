// "settings": shows the data folder and every stored setting; "settings set
// NAME VALUE" changes one and saves.
#include "cli/CliCommand.h"
#include "core/Options.h"

#include <QDir>

namespace sonaris::cli {
namespace {

// Prints the data folder and portable mode, then each stored field by name. A non-empty VKPass is
// shown as asterisks, while an empty one stays empty.
int ShowSettings() {
    TOptions& o = AppOptions();
    CliPrint(QStringLiteral("DataPath: %1").arg(QDir::toNativeSeparators(o.DataPath)));
    CliPrint(
        QStringLiteral("Portable: %1").arg(o.PortableMode() ? QStringLiteral("да") : QStringLiteral("нет")));
    for (const QString& name : TOptions::StoredFieldNames()) {
        QString value = o.FieldText(name);
        if (name == QLatin1String("VKPass") && !value.isEmpty())
            value = QStringLiteral("********");
        CliPrint(QStringLiteral("%1: %2").arg(name, value));
    }
    if (o.PasswordForRunOnly())
        CliPrint(QStringLiteral("Пароль хранится только до выхода: системная связка ключей недоступна."));
    return ecOk;
}

int SetSetting(const QString& name, const QString& value) {
    TOptions& o = AppOptions();
    // Saved now, the defaults would replace every setting the file holds.
    if (o.LoadDenied())
        throw ESonarisError(o.LoadError() + QStringLiteral("; настройка не изменена"));
    // The name must match one of StoredFieldNames exactly, and the error lists all valid names.
    if (!TOptions::StoredFieldNames().contains(name))
        throw ECliUsage(QStringLiteral("нет такой настройки \"%1\"; названия: %2")
                            .arg(name, TOptions::StoredFieldNames().join(QStringLiteral(", "))));
    // A value that SetFieldText rejects becomes a usage error (exit code 2) instead of a general
    // failure.
    try {
        o.SetFieldText(name, value);
    } catch (const ESonarisError& e) {
        throw ECliUsage(e.Message());
    }
    // Saving happens only after the value was accepted, so a rejected value leaves the stored file
    // as it was.
    o.SaveOptions();
    // A VKPass kept only for this run is reported on the error stream, but the command still
    // returns ecOk.
    if (name == QLatin1String("VKPass") && o.PasswordForRunOnly())
        CliError(QStringLiteral("Пароль не сохранён: нужен VKLogin и доступная системная связка ключей."));
    return ecOk;
}

int Run(TCliContext& ctx) {
    QStringList args = ctx.Args;
    // Only two shapes are accepted: no words, or exactly "set NAME VALUE". Anything else up to
    // three words is caught by the check below.
    ExpectWords(args, 0, 3);
    if (args.isEmpty())
        return ShowSettings();
    if (args.first() != QLatin1String("set") || args.size() != 3)
        throw ECliUsage(QStringLiteral("ожидается \"settings\" или \"settings set НАЗВАНИЕ ЗНАЧЕНИЕ\""));
    return SetSetting(args[1], args[2]);
}

// Any argument means "set". Main uses this to lock the data folder and to load the options for
// writing.
bool Writes(const QStringList& args) {
    return !args.isEmpty();
}

[[maybe_unused]] const bool registered = RegisterCliCommand({
    QStringLiteral("settings"),
    QStringLiteral("показать настройки или изменить одну (settings set НАЗВАНИЕ ЗНАЧЕНИЕ)"),
    QStringLiteral("settings [set НАЗВАНИЕ ЗНАЧЕНИЕ]"),
    &Run,
    &Writes,
});

} // namespace
} // namespace sonaris::cli
