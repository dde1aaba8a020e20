/*
 * Rounds a double to a fixed number of decimals by working on its decimal digits rather than on
 * binary arithmetic. snprintf gives 18 significant digits, and zeros are placed so that the
 * integer part is explicit. The one digit after the last kept decimal decides the rounding, a
 * carry runs leftward through nines, and the text is assembled with the locale's decimal point.
 */
#include "data/DecimalText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

QString formatTwoDecimals(double value, const QLocale& locale)
{
    return formatDecimals(value, 2, locale);
}

QString formatDecimals(double value, int decimals, const QLocale& locale)
{
    // NaN and the infinities are written as the locale writes them.
    if (!std::isfinite(value))
        return locale.toString(value);

    // 18 significant digits: "d.ddddddddddddddddde±x".
    std::array<char, 48> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.17e", std::fabs(value));
    // buffer[0] is the first digit and buffer[1] the point, which is skipped; the next 17
    // characters are the remaining digits.
    std::string digits(1, buffer[0]);
    digits.append(buffer.data() + 2, 17);
    const int exponent = std::atoi(std::strchr(buffer.data(), 'e') + 1);

    // Place the digits so that the first integerDigits of them are the integer part.
    int integerDigits = exponent + 1;
    if (integerDigits < 1) {
        // 0.005 has exponent -3, so integerDigits is -2: three zeros are put in front, leaving one
        // integer digit, "0".
        digits.insert(0, static_cast<std::size_t>(1 - integerDigits), '0');
        integerDigits = 1;
    }
    const std::size_t kept = static_cast<std::size_t>(integerDigits) + static_cast<std::size_t>(decimals);
    if (digits.size() < kept + 1)
        digits.append(kept + 1 - digits.size(), '0');

    // The digit after the last decimal kept decides: 5 or more (an exact half included)
    // rounds away from zero.
    const bool roundUp = digits[kept] >= '5';
    digits.resize(kept);
    if (roundUp) {
        std::size_t i = kept;
        // 9.995 to two decimals gives the digits "9995" with a 5 deciding: the nines become "000",
        // a "1" goes in front, and the result is "10.00".
        while (i > 0 && digits[i - 1] == '9')
            digits[--i] = '0';
        if (i == 0) {
            digits.insert(0, 1, '1');
            ++integerDigits;
        } else {
            ++digits[i - 1];
        }
    }

    const std::size_t firstSignificant =
        std::min(digits.find_first_not_of('0'), static_cast<std::size_t>(integerDigits - 1));
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    QString text;
    // The sign is dropped when the rounded value is zero: -0.004 to two decimals gives "0.00".
    if (value < 0 && !zero)
        text += QLatin1Char('-');
    text += QLatin1String(digits.data() + firstSignificant,
                          static_cast<qsizetype>(static_cast<std::size_t>(integerDigits) - firstSignificant));
    text += locale.decimalPoint();
    text += QLatin1String(digits.data() + integerDigits, decimals);
    return text;
}
