#pragma once

#include <QString>

namespace sonaris {

// A video page resolved to its file: the file's address (empty when none was
// found) and the proposed file name, or a text telling why there is no file.
struct FullLinkRes {
    QString URL;
    QString FileName;
};

} // namespace sonaris
