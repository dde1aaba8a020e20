/*
 * Builds a proposed file name from a label, an area and a period. Each part is cleaned of
 * characters a file name cannot hold, and empty parts are dropped before the rest are joined by
 * blanks.
 */
#include "report/ExportFileName.h"

#include <QStringList>

namespace {

QString periodPart(const QDate& inicio, const QDate& termino)
{
    const QString day = QStringLiteral("yyyy-MM-dd");
    if (inicio.isValid() && termino.isValid()) {
        if (inicio.day() == 1 && termino == inicio.addMonths(1).addDays(-1))
            return inicio.toString(QStringLiteral("yyyy-MM"));
        return inicio.toString(day) + QStringLiteral(" a ") + termino.toString(day);
    }
    // With one valid date, that date alone is used. With neither, the invalid date gives an empty
    // string, which removeAll in exportFileName then drops.
    return inicio.isValid() ? inicio.toString(day) : termino.toString(day);
}

QString fileNameSafe(const QString& text)
{
    QString safe = text;
    for (QChar& c : safe) {
        if (c.isSpace())
            c = QLatin1Char(' ');
        else if (c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("\\/:*?\"<>|").contains(c))
            c = QLatin1Char('-');
    }
    return safe.simplified();
}

} // namespace

QString exportFileName(const QString& what, const QString& area, const QDate& inicio, const QDate& termino,
                       const QString& extension)
{
    QStringList parts = {fileNameSafe(what), fileNameSafe(area), periodPart(inicio, termino)};
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' ')) + QLatin1Char('.') + extension;
}
