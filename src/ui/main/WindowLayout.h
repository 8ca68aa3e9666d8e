#pragma once

#include <QMap>
#include <QString>
#include <memory>
#include <optional>

class QSettings;

namespace sonaris {

// A window's layout as kept between runs under "Software/Brenox/Sonaris3/" +
// layout name (the window's class name): "Show" (0 normal, 1 minimised,
// 2 maximised), the normal bounds "Left", "Top", "Right", "Bottom", the result
// tabs' "ResultPanel/Height" and every list column's "<list>/<i>/Name" and "Width".
// What a saved layout lacks stays unset, so the rest is still restored.
struct TWindowLayout {
    std::optional<int> Show;
    std::optional<int> Left, Top, Right, Bottom;
    std::optional<int> ResultPanelHeight;
    struct TColumn {
        QString Name;
        std::optional<int> Width;
    };
    QMap<QString, QMap<int, TColumn>> Columns; // by list name, then column index
};

// Where layouts live: the user's settings of "Brenox"/"Sonaris3", or an INI file
// when one is set (demo mode and tests keep their own). Empty path: the default.
void SetLayoutSettingsFile(const QString& path);
std::unique_ptr<QSettings> LayoutSettings();

TWindowLayout ReadWindowLayout(const QString& layoutName);
void WriteWindowLayout(const QString& layoutName, const TWindowLayout& layout);

// The result tabs are never lower than this.
constexpr int kMinResultPanelHeight = 200;
int ClampResultPanelHeight(std::optional<int> height);
// A restored column: below 4 it becomes 3; at most the list's client width - 3.
int ClampColumnWidth(int width, int clientWidth);

} // namespace sonaris
