/*
 * Ties a control to one field: bind routes the source's record changes to the control's show
 * callback, value reads the current row, and write edits it inside runGuarded.
 */
#include "widgets/FieldLink.h"

#include "core/CommandGuard.h"
#include "db/Query.h"

#include <QScopedValueRollback>

void FieldLink::bind(db::DataSource* source, const QString& field, QObject* receiver,
                     std::function<void()> show)
{
    // Rebinding drops the old connection first, so a previous source no longer calls show.
    QObject::disconnect(m_connection);
    m_source = source;
    m_field = field;
    if (m_source)
        m_connection = QObject::connect(m_source, &db::DataSource::recordChanged, receiver, show);
    show();
}

QVariant FieldLink::value() const
{
    if (!m_source)
        return {};
    const db::Query& q = m_source->query();
    return q.isOpen() ? q.value(q.currentRow(), q.columnIndex(m_field)) : QVariant();
}

bool FieldLink::write(const QVariant& v)
{
    if (!m_source)
        return false;
    bool written = false;
    // Restored on every way out of write, so writing() is true only while it runs.
    const QScopedValueRollback<bool> writing(m_writing, true);
    runGuarded(m_prompter, [&] {
        if (!m_source->startEdit())
            return;
        m_source->query().setFieldValue(m_field, v);
        // Set only after setFieldValue returns, so a write that ends the lambda early leaves
        // false.
        written = true;
    });
    return written;
}
