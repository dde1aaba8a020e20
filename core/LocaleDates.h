#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// Dates written with day, month and year patterns in which "/" stands for the locale's
// date separator (taken from its short date format).
namespace LocaleDates {

QString separator(const QLocale& locale);
// `pattern` uses Qt's letters (dd, MM, yyyy) and "/" for the separator.
QString format(const QDate& date, const QString& pattern, const QLocale& locale);

} // namespace LocaleDates
