/*
 * Makes Return and Enter in a line edit call a given function instead of reaching the field: an
 * event filter parented to the field catches the key press, runs the function and swallows the
 * event.
 */
#include "ui/controls/EnterKey.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace sonaris {
namespace {

class TEnterKeyFilter final : public QObject {
public:
    TEnterKeyFilter(QObject* parent, std::function<void()> fn) : QObject(parent), FFn(std::move(fn)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                FFn();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> FFn;
};

} // namespace

// The filter is owned by the field and deleted with it. Each call adds another filter; the one
// installed last runs first and, by swallowing the key, keeps the earlier ones from seeing it.
void OnEnterKey(QLineEdit* field, std::function<void()> fn) {
    field->installEventFilter(new TEnterKeyFilter(field, std::move(fn)));
}

} // namespace sonaris
