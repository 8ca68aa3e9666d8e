#pragma once

#include "ui/controls/ImageList.h"

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace sonaris {

// The program's own pictures, drawn at run time so no image files are needed
// beyond the few the windows load by name from the program folder.

// ilBtnImage: 0 download, 1 probe the bitrate.
const TImageList& ButtonImages();
// The search modes and video sources: 0 YouTube, 1 RuTube, 2 VKontakte,
// 3 RedTube, 4 Mail.Ru, 5 music, 6 cartoons.
const TImageList& ModeImages();
// Images of the audio list's first column: 0 a track with a download task.
const TImageList& TrackImages();
// The tray: the idle icon and the frames shown while work runs.
QIcon TrayIdleIcon();
QIcon TrayFrame(int frame);
int TrayFrameCount();
// The program's window icon.
QIcon AppIcon();
// The banner across the top of the login and media windows.
QPixmap Banner(int width, const QString& text);

} // namespace sonaris
