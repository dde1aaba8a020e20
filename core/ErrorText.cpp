/*
 * An empty text stays empty; a final ")" or "!" sorts before "." and is kept as it is.
 */
#include "core/ErrorText.h"

QString errorBoxText(const QString& text)
{
    if (text.isEmpty() || text.back() <= QLatin1Char('.'))
        return text;
    return text + QLatin1Char('.');
}
