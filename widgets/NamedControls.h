#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// The forms' buttons and labels carry an object name, by which tests and accessibility
// tools find them. A button made here never presses itself as the dialog's automatic
// default: Enter typed in a field must not run a command.
QPushButton* namedButton(const QString& objectName, const QString& caption, QWidget* parent);
QLabel* namedLabel(const QString& objectName, const QString& caption, QWidget* parent);
// Enter and the keypad's Enter press `button` while it has the focus, as Space does. For
// the buttons of a window without a default button; a dialog's Enter stays its own.
void pressOnEnter(QPushButton* button);
