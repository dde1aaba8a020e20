/*
 * Quotes a CSV text field only when it needs quoting, and writes a CSV text to disk as UTF-8
 * behind a byte-order mark through the whole-file writer.
 */
#include "data/CsvField.h"

#include "core/WholeFile.h"

#include <QIODevice>

namespace data {

QString csvField(const QString& text)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    const bool formula = !text.isEmpty() && formulaStarts.contains(text.front());
    if (!formula && !text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    // The apostrophe goes in before the quotes are doubled, inside the enclosing quotes: =SUM(A1)
    // becomes "'=SUM(A1)" and a"b becomes "a""b".
    QString quoted = formula ? QLatin1Char('\'') + text : text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void writeCsvFile(const QString& path, const QString& text)
{
    const QByteArray bytes = QByteArrayLiteral("\xEF\xBB\xBF") + text.toUtf8();
    core::writeWholeFile(path, [&bytes](QIODevice& file) { file.write(bytes); });
}

} // namespace data
