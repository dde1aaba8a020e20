#include "data/PgmqCatalogue.h"

namespace pgmq {

namespace {

// The target as the Portuguese texts around it write a number: "2", "1,5".
QString targetNumber(double target)
{
    return QString::number(target, 'g', 6).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

QString unitSign(Unit unit)
{
    return unit == Unit::Percent ? QStringLiteral("%") : QStringLiteral("‰");
}

QString targetText(const Indicator& indicator)
{
    return targetNumber(indicator.target) + unitSign(indicator.unit);
}

QString printedTargetText(const Indicator& indicator)
{
    return targetNumber(indicator.target) +
           (indicator.unit == Unit::Percent ? QStringLiteral("%") : QStringLiteral("/mil"));
}

} // namespace pgmq
