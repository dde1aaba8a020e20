#include "widgets/DbComboBox.h"

#include "core/CommandGuard.h"
#include "db/DataSource.h"
#include "db/Query.h"

#include <QKeyEvent>
#include <QScopedValueRollback>

DbComboBox::DbComboBox(Prompter& prompter, QWidget* parent) : QComboBox(parent), m_prompter(prompter)
{
    setEditable(false);
    connect(this, &QComboBox::activated, this, &DbComboBox::userChose);
}

void DbComboBox::setDataSource(db::DataSource* dataSource, const QString& field)
{
    if (m_dataSource)
        disconnect(m_dataSource, nullptr, this, nullptr);
    m_dataSource = dataSource;
    m_field = field;
    if (m_dataSource)
        connect(m_dataSource, &db::DataSource::recordChanged, this, &DbComboBox::readField);
    readField();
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
    if (m_writing)
        return;
    QVariant v;
    if (m_dataSource && m_dataSource->query().isOpen()) {
        const db::Query& q = m_dataSource->query();
        v = q.value(q.currentRow(), q.columnIndex(m_field));
    }
    setCurrentIndex(v.isNull() ? -1 : findData(v.toString()));
}

void DbComboBox::userChose(int index)
{
    if (!m_dataSource)
        return;
    const QString code = itemData(index).toString();
    {
        const QScopedValueRollback<bool> writing(m_writing, true);
        runGuarded(m_prompter, [&] {
            if (m_dataSource->startEdit())
                m_dataSource->query().setFieldValue(m_field, code);
        });
    }
    // Shows what the row now holds: the choice, or the old code when it was refused.
    readField();
}

void DbComboBox::keyPressEvent(QKeyEvent* event)
{
    QComboBox::keyPressEvent(event);
    if (m_autoDropDown && !event->text().trimmed().isEmpty() && event->text().at(0).isPrint())
        showPopup();
}
