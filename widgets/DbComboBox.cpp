/*
 * Binds the list to one field through a FieldLink: the link calls readField whenever the row
 * changes, and userChose writes the chosen item's code and then reads the field back.
 */
#include "widgets/DbComboBox.h"

#include "db/DataSource.h"
#include "db/Query.h"

DbComboBox::DbComboBox(Prompter& prompter, QWidget* parent) : DropDownList(parent), m_link(prompter)
{
    connect(this, &QComboBox::activated, this, &DbComboBox::userChose);
}

void DbComboBox::setDataSource(db::DataSource* dataSource, const QString& field)
{
    m_link.bind(dataSource, field, this, [this] { readField(); });
}

void DbComboBox::setItems(const QList<QPair<QString, QString>>& items)
{
    clear();
    for (const auto& [name, code] : items)
        addItem(name, code);
    readField();
}

void DbComboBox::readField()
{
    if (m_link.writing())
        return;
    const QVariant v = m_link.value();
    // A NULL field, or a code that no item carries (findData gives -1), leaves no item selected.
    setCurrentIndex(v.isNull() ? -1 : findData(v.toString()));
}

void DbComboBox::userChose(int index)
{
    if (!m_link.dataSource())
        return;
    m_link.write(itemData(index).toString());
    // Shows what the row now holds: the choice, or the old code when it was refused.
    readField();
}
