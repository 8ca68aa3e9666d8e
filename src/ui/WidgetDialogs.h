#pragma once

#include "core/Dialogs.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class QWidget;

namespace sonaris {

// Builds and runs one modal window: parent is the window it centres on (may be
// null), data carries inputs and outputs as the caller and the window agree.
// Returns a TModalResult.
using TFormFactory = std::function<int(QWidget* parent, QVariantMap& data)>;

// Windows asked for by form name ("FormAuth", "OptionsFrm", ...).
// A later registration under the same name replaces the earlier one.
void RegisterForm(const QString& formName, TFormFactory factory);
// The factory registered under formName, or an empty function.
TFormFactory RegisteredForm(const QString& formName);

// The desktop program's dialogs: Qt message, input, file and folder dialogs,
// and the registered windows for ShowModal (mrCancel for an unknown name).
std::unique_ptr<TDialogs> CreateWidgetDialogs();

} // namespace sonaris
