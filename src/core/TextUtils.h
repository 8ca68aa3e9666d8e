#pragma once

#include <QImage>
#include <QString>

namespace sonaris {

// The helpers that need the desktop (Qt Gui, the shell); user-interface thread
// only, except LoadPictureAsBitmap.

// The picture decoded when DetectImageType says Jpg, Gif or Png; otherwise a
// null image. Throws ESonarisError when the file cannot be read.
QImage LoadPictureAsBitmap(const QString& Path);

// Shows the file selected in the desktop's file manager. False (and nothing
// else) when the file does not exist.
bool ShowFileInExplorer(const QString& Path);

// Puts S on the clipboard as text; nothing for an empty S or without a GUI
// application.
void CopyTextToClipboard(const QString& S);

} // namespace sonaris
