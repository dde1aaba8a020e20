#pragma once

#include <QDate>
#include <QString>

// The name proposed for a file the user saves: what it is, the area when there is one,
// and the period, such as "PGMQ COLOMBO 2024-03.pdf" or "Painel PGMQ 2024-03.csv". A
// period of one whole calendar month is its month; any other is its two dates
// ("2024-03-15 a 2024-04-14"); without dates the name has none. A character that a file
// name cannot hold on Windows or Linux (\ / : * ? " < > | and control characters)
// becomes "-"; tabs and line breaks become blanks, and the blanks are folded.
QString exportFileName(const QString& what, const QString& area, const QDate& inicio, const QDate& termino,
                       const QString& extension);
