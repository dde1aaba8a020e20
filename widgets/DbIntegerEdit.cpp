#include "widgets/DbIntegerEdit.h"

#include "core/CommandGuard.h"
#include "db/DataSource.h"
#include "db/Query.h"

#include <QRegularExpressionValidator>
#include <QScopedValueRollback>

namespace {

// The value of `field` in the current row (pending values included); NULL when the query
// is closed, has no such column or no current row.
QVariant currentValue(const db::DataSource* source, const QString& field)
{
    if (!source)
        return {};
    const db::Query& q = source->query();
    return q.isOpen() ? q.value(q.currentRow(), q.columnIndex(field)) : QVariant();
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toString() == b.toString();
}

} // namespace

DbIntegerEdit::DbIntegerEdit(Prompter& prompter, QWidget* parent) : QLineEdit(parent), m_prompter(prompter)
{
    // ASCII digits only: \d would also let other scripts' digits through.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), this));
    connect(this, &QLineEdit::textEdited, this, &DbIntegerEdit::userEdited);
}

void DbIntegerEdit::setDataSource(db::DataSource* dataSource, const QString& field)
{
    if (m_dataSource)
        disconnect(m_dataSource, nullptr, this, nullptr);
    m_dataSource = dataSource;
    m_field = field;
    if (m_dataSource)
        connect(m_dataSource, &db::DataSource::recordChanged, this, &DbIntegerEdit::readField);
    readField();
}

QVariant DbIntegerEdit::valueOf(const QString& text)
{
    if (text.isEmpty() || text == QLatin1String("-"))
        return {};
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    return ok ? QVariant(n) : QVariant(text);
}

void DbIntegerEdit::readField()
{
    if (m_writing)
        return;
    const QVariant v = currentValue(m_dataSource, m_field);
    // Text that already stands for the value ("-", "007") is left as the user typed it.
    if (!sameValue(valueOf(text()), v))
        setText(v.isNull() ? QString() : v.toString());
}

void DbIntegerEdit::userEdited(const QString& text)
{
    if (!m_dataSource)
        return;
    bool written = false;
    {
        const QScopedValueRollback<bool> writing(m_writing, true);
        runGuarded(m_prompter, [&] {
            if (!m_dataSource->startEdit())
                return;
            m_dataSource->query().setFieldValue(m_field, valueOf(text));
            written = true;
        });
    }
    // No row to edit, or the write failed: the box shows the field again.
    if (!written)
        setText(currentValue(m_dataSource, m_field).toString());
}
