#pragma once

#include <functional>

class QLineEdit;

namespace sonaris {

// Runs fn when Enter or Return is pressed in the field, before anything else
// may change its text: an editable combo box would otherwise replace what was
// typed by a list entry that differs from it only in letter case.
void OnEnterKey(QLineEdit* field, std::function<void()> fn);

} // namespace sonaris
