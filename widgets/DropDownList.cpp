#include "widgets/DropDownList.h"

#include <QKeyEvent>

DropDownList::DropDownList(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    // Styles that open a non-editable list as a menu over the box show every item and
    // ignore the visible-row limit; the plain list popup keeps to it.
    setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
}

void DropDownList::keyPressEvent(QKeyEvent* event)
{
    QComboBox::keyPressEvent(event);
    if (m_autoDropDown && !event->text().trimmed().isEmpty() && event->text().at(0).isPrint())
        showPopup();
}
