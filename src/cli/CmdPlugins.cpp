// "plugins": the plugins loaded from the program's plugin folder, one line
// each: name, version, author and link pattern, separated by tabs.
#include "cli/CliCommand.h"
#include "core/ResourcePath.h"
#include "plugins/PluginHost.h"

#include <QDir>

namespace sonaris::cli {
namespace {

int Run(TCliContext& ctx) {
    ExpectWords(ctx.Args, 0, 0);
    IPluginHost* host = PluginHost();
    const int count = host ? host->Count() : 0;
    if (count == 0) {
        CliPrint(QStringLiteral("Плагинов нет (папка %1).")
                     .arg(QDir::toNativeSeparators(ResourcePath(QStringLiteral("Plugins")))));
        return ecOk;
    }
    for (int i = 0; i < count; ++i)
        CliPrint(QStringLiteral("%1\t%2\t%3\t%4")
                     .arg(Visible(host->GetInfo(i, 0)), Visible(host->GetInfo(i, 1)),
                          Visible(host->GetInfo(i, 2)), Visible(host->GetInfo(i, 4))));
    return ecOk;
}

[[maybe_unused]] const bool registered =
    RegisterCliCommand({QStringLiteral("plugins"), QStringLiteral("показать загруженные плагины"),
                        QStringLiteral("plugins"), &Run, nullptr, true});

} // namespace
} // namespace sonaris::cli
