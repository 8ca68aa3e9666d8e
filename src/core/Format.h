#pragma once

#include <QString>
#include <QVariantList>

namespace sonaris {

// Fills a template the way file-name templates are written:
//   "%s" / "%d"      the next argument (text / whole number)
//   "%0:s" "%1:d"    the argument with that index; the next "%s" takes index+1
//   "%-8s" "%5d" "%.3d"  optional left alignment, width and precision
//                      (for "d", precision pads with zeros; for "s" it cuts)
//   "%%"             a percent sign
// Any argument prints with "s"; "d" needs a whole number. A missing argument,
// a "d" given text or an unknown conversion throws ESonarisError naming the
// template, so a bad user template is reported instead of producing a name.
QString FormatText(const QString& Template, const QVariantList& Args);

} // namespace sonaris
