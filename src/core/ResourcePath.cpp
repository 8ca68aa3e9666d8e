/*
 * Finds a shipped read-only file or a plugin path for a program folder by trying up to three
 * places in order: the installed layout below the program folder, the program folder itself, and,
 * for a program that lies inside the build folder, the source tree or the build folder's
 * "Plugins". The first place that exists wins, and the installed place is the last resort.
 */
#include "core/ResourcePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// SONARIS_DATA_FROM_BIN, SONARIS_PLUGINS_FROM_BIN (the install layout relative
// to the program folder), SONARIS_BUILD_DIR and SONARIS_SOURCE_DIR come from
// cmake/Install.cmake.

namespace sonaris {

namespace {

const QString kPlugins = QStringLiteral("Plugins");

bool IsPlugins(const QString& relative) {
    // The slash check makes "Plugins" and "Plugins/x.so" count as plugins while "PluginsOld" does
    // not.
    return relative == kPlugins || relative.startsWith(kPlugins + u'/');
}

// "Plugins/x.so" below another plugin folder: "<folder>/x.so".
QString PluginsBelow(const QString& folder, const QString& relative) {
    // mid keeps the leading slash: "Plugins/x.so" below "/p/lib/sonaris/plugins" gives
    // "/p/lib/sonaris/plugins/x.so", and "Plugins" alone gives the folder itself.
    return QDir::cleanPath(folder + relative.mid(kPlugins.size()));
}

bool IsInside(const QString& path, const QString& folder) {
    // canonicalFilePath is empty for a path that does not exist, so a missing build folder never
    // counts as holding the program; links are resolved before the prefix test.
    const QString inner = QFileInfo(path).canonicalFilePath();
    const QString outer = QFileInfo(folder).canonicalFilePath();
    return !inner.isEmpty() && !outer.isEmpty() && (inner == outer || inner.startsWith(outer + u'/'));
}

} // namespace

QString ResourcePath(const QString& relative) {
    return ResourcePath(relative, QCoreApplication::applicationDirPath());
}

QString ResourcePath(const QString& relative, const QString& programDir) {
    const QDir program(programDir);
    const QString installed =
        IsPlugins(relative)
            ? PluginsBelow(program.filePath(QStringLiteral(SONARIS_PLUGINS_FROM_BIN)), relative)
            : QDir::cleanPath(program.filePath(QStringLiteral(SONARIS_DATA_FROM_BIN) + u'/' + relative));
    if (QFileInfo::exists(installed))
        return installed;
    const QString beside = program.filePath(relative);
    if (QFileInfo::exists(beside))
        return beside;
    if (IsInside(programDir, QStringLiteral(SONARIS_BUILD_DIR))) {
        return IsPlugins(relative) ? PluginsBelow(QStringLiteral(SONARIS_BUILD_DIR "/Plugins"), relative)
                                   : QDir(QStringLiteral(SONARIS_SOURCE_DIR)).filePath(relative);
    }
    // No place exists and the program is outside the build folder: the installed place is returned
    // so a message can name it.
    return installed;
}

} // namespace sonaris
