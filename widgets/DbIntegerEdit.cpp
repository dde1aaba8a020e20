#include "widgets/DbIntegerEdit.h"

#include "db/DataSource.h"
#include "db/Query.h"

#include <QValidator>

namespace {

// ASCII digits with an optional leading minus, and only numbers the column can hold: a
// keystroke that would leave the range is refused like a letter, so the server never has
// to refuse (or, when lax, silently change) a count. Blanks around the number (a value
// copied from a spreadsheet or a message) are dropped rather than refused.
class WholeNumberValidator : public QValidator
{
public:
    WholeNumberValidator(qlonglong minimum, qlonglong maximum, QObject* parent)
        : QValidator(parent), m_minimum(minimum), m_maximum(maximum)
    {
    }

    State validate(QString& input, int& position) const override
    {
        const QString trimmed = input.trimmed();
        if (trimmed.size() != input.size()) {
            // Blanks alone (typed over a selection, say) are not a way to empty the box.
            if (trimmed.isEmpty())
                return Invalid;
            qsizetype leading = 0;
            while (leading < input.size() && input.at(leading).isSpace())
                ++leading;
            position = static_cast<int>(qBound<qsizetype>(0, position - leading, trimmed.size()));
            input = trimmed;
        }
        const QStringView digits = QStringView(input).mid(input.startsWith(u'-') ? 1 : 0);
        for (const QChar c : digits) {
            if (c < u'0' || c > u'9')
                return Invalid;
        }
        if (digits.isEmpty())
            return input.isEmpty() || m_minimum < 0 ? Acceptable : Invalid;
        bool ok = false;
        const qlonglong n = input.toLongLong(&ok);
        return ok && n >= m_minimum && n <= m_maximum ? Acceptable : Invalid;
    }

private:
    qlonglong m_minimum;
    qlonglong m_maximum;
};

bool sameValue(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a.toString() == b.toString();
}

} // namespace

DbIntegerEdit::DbIntegerEdit(Prompter& prompter, QWidget* parent) : QLineEdit(parent), m_link(prompter)
{
    setValidator(new WholeNumberValidator(minimum(), maximum(), this));
    connect(this, &QLineEdit::textEdited, this, &DbIntegerEdit::userEdited);
    // A refused keystroke or paste leaves the box as it was; without a word the user would
    // take what is left (the first nine digits of a ten-digit number) for what was typed.
    connect(this, &QLineEdit::inputRejected, this, &DbIntegerEdit::inputRefused);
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
