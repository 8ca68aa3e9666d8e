#pragma once

#include <QToolButton>
#include <QWidget>

namespace sonaris {

// A titled panel whose content folds away under its caption bar.
class TCategoryPanel : public QWidget {
public:
    TCategoryPanel(const QString& caption, QWidget* content, QWidget* parent = nullptr);

    void SetCollapsed(bool collapsed);
    bool Collapsed() const { return FContent->isHidden(); }
    QWidget* Content() const { return FContent; }
    QToolButton* CaptionButton() const { return FCaption; }

private:
    QToolButton* FCaption;
    QWidget* FContent;
};

} // namespace sonaris
