#pragma once

#include "ui/controls/ImageList.h"

#include <QIcon>

namespace sonaris {

// Pictures of the download area, drawn at run time; only their indexes carry
// meaning for the code.

// img16_png, the toolbar: 0 add, 1 start, 2 pause, 3 delete, 4 start all,
// 5 pause all, 6 thread count, 7 folder, 8 support.
const TImageList& DownloadBarImages();
// DLPanelDisImg: the same pictures greyed, for disabled buttons.
const TImageList& DownloadBarDisabledImages();
// The action and menu images: 7 the mark of the chosen thread count,
// 20 start, 21 pause, 23 a check mark. Other indexes are empty.
const TImageList& ActionImages();
// The row icons of the list: 0 an ".mp3" file, 1 an ".flv" file.
const TImageList& FileTypeImages();

// A toolbar button's icon with its greyed picture for the disabled state.
QIcon DownloadBarIcon(int index);
// An action image as an icon; a null icon for -1 or an empty index.
QIcon ActionIcon(int index);

} // namespace sonaris
