#pragma once

#include <QLocale>
#include <QString>

// A value with exactly two decimals in the locale's decimal separator and no thousands
// separator. The value is first taken to 18 significant digits, so that a binary value
// just short of a half (the double nearest 2.675) rounds down, and an exact half then
// rounds away from zero. A value that rounds to zero has no sign.
QString formatTwoDecimals(double value, const QLocale& locale);
// The same with `decimals` decimals (1 to 10), by the same rule: the panel writes a third or
// further decimal where two would hide on which side of its target a value falls.
QString formatDecimals(double value, int decimals, const QLocale& locale);
