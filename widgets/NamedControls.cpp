/*
 * Builds named buttons and labels, and gives a button an event filter that turns a plain Return or
 * keypad Enter press into a click. The filter is the button's child, so it is deleted with the
 * button.
 */
#include "widgets/NamedControls.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

class EnterPressesButton : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Every other kind of event goes on to the button unchanged.
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Ctrl+Enter and the like stay free for whatever else wants them.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) != 0)
            return false;
        // The filter acts only on push buttons; on any other object the key passes through.
        auto* button = qobject_cast<QPushButton*>(watched);
        if (!button)
            return false;
        // A key held down runs the command once, not once per repeat.
        if (!key->isAutoRepeat())
            button->click();
        // Auto-repeats are eaten as well, so the button's own key handling never sees the held
        // key.
        return true;
    }
};

} // namespace

QPushButton* namedButton(const QString& objectName, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    // Without autoDefault, taking the focus in a dialog does not make this button the default.
    button->setAutoDefault(false);
    return button;
}

QLabel* namedLabel(const QString& objectName, const QString& caption, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(objectName);
    return label;
}

void pressOnEnter(QPushButton* button)
{
    button->installEventFilter(new EnterPressesButton(button));
}
