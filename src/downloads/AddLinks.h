#pragma once

#include "downloads/DLInfo.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace sonaris {

// The addresses in a text, as the add-download window finds them on the
// clipboard: http, https, ftp and file links, left to right, without
// punctuation that ends a sentence.
QStringList FindLinks(const QString& text);

// Queues a link as the add-download window and the link popup do: into the
// download folder under the name its address ends in, made unique. A plugin
// that takes the link names the file itself when the task starts.
std::shared_ptr<TDLInfo> QueueLink(const QString& link);

} // namespace sonaris
