/*
 * Reads and writes saved window layouts through QSettings and clamps restored sizes.
 * SetLayoutSettingsFile sets a path kept in one static; every LayoutSettings call then opens a new
 * store from that path. ReadWindowLayout and WriteWindowLayout each open their own store and work
 * inside the group named by the layout.
 */
#include "ui/main/WindowLayout.h"

#include <QSettings>
#include <algorithm>

namespace sonaris {
namespace {

// The function-local static is the only place the chosen settings path is kept, and
// SetLayoutSettingsFile and LayoutSettings share it.
QString& LayoutFile() {
    static QString path;
    return path;
}

std::optional<int> ReadInt(const QSettings& s, const QString& key) {
    bool ok = false;
    // A stored "abc" gives ok == false, so the field stays unset rather than becoming 0.
    const int value = s.value(key).toInt(&ok);
    if (!s.contains(key) || !ok)
        return std::nullopt;
    return value;
}

void WriteInt(QSettings& s, const QString& key, const std::optional<int>& value) {
    if (value)
        s.setValue(key, *value);
}

} // namespace

void SetLayoutSettingsFile(const QString& path) {
    LayoutFile() = path;
}

std::unique_ptr<QSettings> LayoutSettings() {
    // An empty path means the default user settings; any other path opens that INI file. The
    // caller owns the returned store.
    if (LayoutFile().isEmpty())
        return std::make_unique<QSettings>("Brenox", "Sonaris3");
    return std::make_unique<QSettings>(LayoutFile(), QSettings::IniFormat);
}

TWindowLayout ReadWindowLayout(const QString& layoutName) {
    TWindowLayout layout;
    auto s = LayoutSettings();
    s->beginGroup(layoutName);
    layout.Show = ReadInt(*s, "Show");
    layout.Left = ReadInt(*s, "Left");
    layout.Top = ReadInt(*s, "Top");
    layout.Right = ReadInt(*s, "Right");
    layout.Bottom = ReadInt(*s, "Bottom");
    layout.ResultPanelHeight = ReadInt(*s, "ResultPanel/Height");
    // Each child group other than "ResultPanel" is a list; "ResultPanel" only holds the height and
    // is skipped.
    for (const QString& list : s->childGroups()) {
        if (list == "ResultPanel")
            continue;
        s->beginGroup(list);
        for (const QString& column : s->childGroups()) {
            bool ok = false;
            const int index = column.toInt(&ok);
            // Only non-negative whole-number group names are columns: "2" gives index 2, while "x"
            // and "-1" are skipped.
            if (!ok || index < 0)
                continue;
            TWindowLayout::TColumn& c = layout.Columns[list][index];
            // A missing Name reads as an empty string.
            c.Name = s->value(column + "/Name").toString();
            c.Width = ReadInt(*s, column + "/Width");
        }
        s->endGroup();
    }
    return layout;
}

void WriteWindowLayout(const QString& layoutName, const TWindowLayout& layout) {
    auto s = LayoutSettings();
    s->beginGroup(layoutName);
    // Unset fields are not written, so a value saved earlier under that key is left in the store.
    WriteInt(*s, "Show", layout.Show);
    WriteInt(*s, "Left", layout.Left);
    WriteInt(*s, "Top", layout.Top);
    WriteInt(*s, "Right", layout.Right);
    WriteInt(*s, "Bottom", layout.Bottom);
    WriteInt(*s, "ResultPanel/Height", layout.ResultPanelHeight);
    for (auto list = layout.Columns.begin(); list != layout.Columns.end(); ++list)
        for (auto column = list->begin(); column != list->end(); ++column) {
            const QString key = list.key() + "/" + QString::number(column.key()) + "/";
            s->setValue(key + "Name", column->Name);
            WriteInt(*s, key + "Width", column->Width);
        }
    s->endGroup();
    // Writes the changes to permanent storage now instead of waiting for the store to be
    // destroyed.
    s->sync();
}

int ClampResultPanelHeight(std::optional<int> height) {
    // An unset height gives 200, 150 gives 200, and 300 stays 300.
    return std::max(height.value_or(kMinResultPanelHeight), kMinResultPanelHeight);
}

int ClampColumnWidth(int width, int clientWidth) {
    // With a client width of 500, a width of 2 becomes 3 and a width of 600 becomes 497.
    if (width < 4)
        width = 3;
    return std::min(width, clientWidth - 3);
}

} // namespace sonaris
