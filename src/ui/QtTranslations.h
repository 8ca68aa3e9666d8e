#pragma once

namespace sonaris {

// Qt's own texts (the buttons of message boxes, the file and folder choosers,
// the menus of text fields) in Russian, as the rest of the program speaks.
// Returns false when the translation files are not installed.
bool LoadQtTranslations();

} // namespace sonaris
