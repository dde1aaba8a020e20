#pragma once

#include <QLocale>
#include <QString>

// A value with exactly two decimals in the locale's decimal separator and no thousands
// separator. The value is first taken to 18 significant digits, so that a binary value
// just short of a half (the double nearest 2.675) rounds down, and an exact half then
// rounds away from zero. A value that rounds to zero has no sign.
QString formatTwoDecimals(double value, const QLocale& locale);
