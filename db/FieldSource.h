#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db {

// Read access to the columns of a current row by name, whatever their letter case.
// A name the row does not have throws AppError with the data layer's field-not-found
// message ("<owner>: Campo '<name>' não encontrado"). NULL comes back as a null QVariant.
class FieldSource
{
public:
    virtual ~FieldSource() = default;
    [[nodiscard]] virtual QVariant fieldValue(const QString& name) const = 0;

    // Typed reads: NULL reads as 0, as empty text, as an invalid date-time.
    [[nodiscard]] qint64 asInteger(const QString& name) const;
    [[nodiscard]] QString asText(const QString& name) const;
    [[nodiscard]] QDateTime asDateTime(const QString& name) const;
    // The date alone: no conversion through the local time zone, which costs a system call
    // per value on Linux and adds up over a long history.
    [[nodiscard]] QDate asDate(const QString& name) const;
};

} // namespace db
