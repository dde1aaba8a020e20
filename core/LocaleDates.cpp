#include "core/LocaleDates.h"

namespace LocaleDates {

QString separator(const QLocale& locale)
{
    const QString f = locale.dateFormat(QLocale::ShortFormat);
    bool quoted = false;
    for (const QChar c : f) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && !c.isLetter())
            // Only a punctuation mark separates numbers in a way the server reads a date
            // by; a format such as "d MMM yyyy" has none, and then "/" stands in.
            return c.isPunct() ? QString(c) : QStringLiteral("/");
    }
    return QStringLiteral("/");
}

QString format(const QDate& date, const QString& pattern, const QLocale& locale)
{
    QString qtPattern = pattern;
    qtPattern.replace(QLatin1Char('/'), QStringLiteral("'%1'").arg(separator(locale)));
    return date.toString(qtPattern);
}

} // namespace LocaleDates
