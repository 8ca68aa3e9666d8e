#pragma once

#include <QDialog>
#include <QVariantMap>
#include <functional>

class QToolButton;

namespace sonaris {

// "Медиа ВКонтакте": six commands that open the user's own, a friend's or
// anybody's audio or video list in the main window's search.
class TFormSS : public QDialog {
    Q_OBJECT
public:
    // runSearch puts a list address into the search field and runs the search.
    TFormSS(QWidget* parent, std::function<void(const QString& address)> runSearch);

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();

    static int ShowModalForm(QWidget* parent, const std::function<void(const QString&)>& runSearch);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void RunAndClose(const QString& address);

    std::function<void(const QString&)> FRunSearch;
};

} // namespace sonaris
