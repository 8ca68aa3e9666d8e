/*
 * Sets Russian as the default locale and installs Qt's own qtbase translation once per run,
 * remembering the installed translator in a function static.
 */
#include "ui/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace sonaris {

bool LoadQtTranslations() {
    static QTranslator* installed = nullptr;
    // After a success, later calls return true without loading again; after a failed load, the
    // next call tries again.
    if (installed)
        return true;
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QLocale::setDefault(russian);
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

} // namespace sonaris
