/*
 * Copies text to the system clipboard through Qt, and does nothing when no GUI application object
 * exists.
 */
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace sonaris {

void CopyTextToClipboard(const QString& S) {
    if (S.isEmpty() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    QGuiApplication::clipboard()->setText(S);
}

} // namespace sonaris
