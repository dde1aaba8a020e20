#include "widgets/DbIntegerEdit.h"

#include "db/DataSource.h"
#include "db/Query.h"

#include <QRegularExpressionValidator>

namespace {

bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toString() == b.toString();
}

} // namespace

DbIntegerEdit::DbIntegerEdit(Prompter& prompter, QWidget* parent) : QLineEdit(parent), m_link(prompter)
{
    // ASCII digits only: \d would also let other scripts' digits through.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*")), this));
    connect(this, &QLineEdit::textEdited, this, &DbIntegerEdit::userEdited);
}

void DbIntegerEdit::setDataSource(db::DataSource* dataSource, const QString& field)
{
    m_link.bind(dataSource, field, this, [this] { readField(); });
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
    if (m_link.writing())
        return;
    const QVariant v = m_link.value();
    // Text that already stands for the value ("-", "007") is left as the user typed it.
    if (!sameValue(valueOf(text()), v))
        setText(v.isNull() ? QString() : v.toString());
}

void DbIntegerEdit::userEdited(const QString& text)
{
    if (!m_link.dataSource())
        return;
    // No row to edit, or the write failed: the box shows the field again.
    if (!m_link.write(valueOf(text)))
        setText(m_link.value().toString());
}
