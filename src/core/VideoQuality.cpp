/*
 * Asks TDialogs for the quality through RunOnUi; when that call throws on a worker's behalf,
 * choice stays empty and mrCancel is returned.
 */
#include "core/VideoQuality.h"

#include "core/Dialogs.h"
#include "core/UiBridge.h"

namespace sonaris {

int ChooseVideoQuality(const QString& caption, int format) {
    std::optional<int> choice;
    UiBridge().RunOnUi([&] { choice = Dialogs().ChooseVideoQuality({caption, format}); });
    return choice.value_or(mrCancel);
}

} // namespace sonaris
