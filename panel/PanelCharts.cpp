#include "panel/PanelCharts.h"

#include "core/LocaleDates.h"
#include "data/DecimalText.h"
#include "panel/Messages.h"
#include "panel/MinMaxDecimation.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCursor>
#include <QDateTimeAxis>
#include <QFont>
#include <QLineSeries>
#include <QPen>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace panelCharts {

namespace {

const pgmq::Indicator& catalogued(Indicator i)
{
    return pgmq::indicator(i);
}
QString nameOf(Indicator i)
{
    return catalogued(i).name.toString();
}
QString perAreaTitle(Indicator i)
{
    return panel::messages::porArea(nameOf(i), pgmq::unitSign(catalogued(i).unit));
}
QString historyTitle(Indicator i)
{
    return panel::messages::porPeriodo(nameOf(i), pgmq::unitSign(catalogued(i).unit));
}
QString targetName(Indicator i)
{
    return panel::messages::meta(pgmq::targetText(catalogued(i)));
}
double target(Indicator i)
{
    return catalogued(i).target;
}
double valueOf(Indicator i, const PgmqFigures& f)
{
    return f.value(i);
}

QPen targetPen()
{
    QPen pen(QColor(0xC6, 0x28, 0x28));
    pen.setWidthF(1.5);
    pen.setStyle(Qt::DashLine);
    return pen;
}

// A step of 1, 2 or 5 times a power of ten, the smallest not below `rough`.
double roundStep(double rough)
{
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double multiple : {1.0, 2.0, 5.0}) {
        if (multiple * power >= rough * (1 - 1e-9))
            return multiple * power;
    }
    return 10 * power;
}

// How many decimals a tick step needs: none for whole steps, one for 0.5.
int decimalsOf(double step)
{
    int decimals = 0;
    for (double scaled = step; decimals < 6 && std::abs(scaled - std::round(scaled)) > 1e-6 * scaled;
         scaled *= 10)
        ++decimals;
    return decimals;
}

// The value axis shows the target and every value, from 0 unless a value is negative, on
// round ticks about five steps apart: the range is widened to whole steps, and each label
// has as many decimals as the step needs. The chart writes them in its locale.
QValueAxis* valueAxis(double low, double high, Indicator indicator)
{
    auto* axis = new QValueAxis;
    high = std::max(high, target(indicator)) * 1.1;
    low = std::min(0.0, low * 1.1);
    const double step = roundStep((high - low) / 5);
    const double first = std::floor(low / step) * step;
    const double last = std::ceil(high / step) * step;
    axis->setRange(first, last);
    axis->setTickCount(static_cast<int>(std::lround((last - first) / step)) + 1);
    axis->setLabelFormat(QStringLiteral("%.%1f").arg(decimalsOf(step)));
    return axis;
}

// The axes' numbers in the locale's decimal separator, without thousands separators, as
// the grid and the CSV write them.
QChart* newChart(const QString& title, const QLocale& locale)
{
    auto* chart = new QChart;
    QLocale numbers = locale;
    numbers.setNumberOptions(QLocale::OmitGroupSeparator);
    chart->setLocale(numbers);
    chart->setLocalizeNumbers(true);
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return chart;
}

} // namespace

namespace {

bool isConnective(const QString& word)
{
    static const QStringList connectives = {QStringLiteral("DE"),  QStringLiteral("DA"),
                                            QStringLiteral("DO"),  QStringLiteral("DAS"),
                                            QStringLiteral("DOS"), QStringLiteral("E")};
    return connectives.contains(word, Qt::CaseInsensitive);
}

// The name with the connecting words left out and every word but the last cut to `letters`
// letters and a full stop (a word no longer than that is kept whole).
QString cutName(const QString& name, int letters)
{
    QStringList words = name.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList kept;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const bool last = i == words.size() - 1;
        if (last) {
            kept << words[i];
        } else if (!isConnective(words[i])) {
            kept << (words[i].size() <= letters + 1 ? words[i] : words[i].left(letters) + QLatin1Char('.'));
        }
    }
    return kept.join(QLatin1Char(' '));
}

} // namespace

QStringList areaLabels(const QStringList& names, int room)
{
    QStringList labels;
    QList<int> letters;
    for (const QString& name : names) {
        labels << (name.size() <= room ? name : cutName(name, 1));
        letters << 1;
    }
    // A label shared by several names: each of those that was cut gets one more letter of its
    // cut words, until the labels differ or a name has no cut word left, which then shows whole.
    // Each round makes a label longer or whole, so the rounds end; full names alike (the
    // same name twice) are left as they are.
    for (bool changed = true; changed;) {
        changed = false;
        for (qsizetype i = 0; i < labels.size(); ++i) {
            if (labels.count(labels[i]) < 2)
                continue;
            const QString shared = labels[i];
            for (qsizetype j = 0; j < labels.size(); ++j) {
                if (labels[j] != shared || labels[j] == names[j])
                    continue;
                const QString longer = cutName(names[j], ++letters[j]);
                labels[j] = longer == labels[j] ? names[j] : longer;
                changed = true;
            }
        }
    }
    return labels;
}

QString barText(Indicator indicator, const PanelRow& row, const QLocale& locale)
{
    if (!row.figures)
        return {};
    return panel::messages::barra(row.aps, PanelData::valueText(row, indicator, locale),
                                  pgmq::unitSign(catalogued(indicator).unit));
}

QChart* perArea(Indicator indicator, const QVector<PanelRow>& rows, const QLocale& locale)
{
    QChart* chart = newChart(perAreaTitle(indicator), locale);
    auto* set = new QBarSet(nameOf(indicator));
    QStringList areas;
    QStringList tips;
    double low = 0;
    double high = 0;
    for (const PanelRow& row : rows) {
        if (!row.figures)
            continue;
        const double v = valueOf(indicator, *row.figures);
        *set << v;
        areas << row.aps;
        tips << barText(indicator, row, locale);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    areas = areaLabels(areas);
    auto* bars = new QBarSeries;
    bars->append(set);
    chart->addSeries(bars);
    // The full name where the label is cut, and the value as the grid writes it.
    QObject::connect(bars, &QBarSeries::hovered, chart, [tips](bool inside, int index, QBarSet*) {
        if (inside)
            QToolTip::showText(QCursor::pos(), tips.value(index));
        else
            QToolTip::hideText();
    });
    // The target as a line across the whole width of the categories.
    auto* line = new QLineSeries;
    line->setName(targetName(indicator));
    line->setPen(targetPen());
    line->append(-0.5, target(indicator));
    line->append(static_cast<double>(std::max<qsizetype>(areas.size(), 1)) - 0.5, target(indicator));
    chart->addSeries(line);

    auto* x = new QBarCategoryAxis;
    x->append(areas);
    // Twenty area names fit only upright and small.
    x->setLabelsAngle(-90);
    QFont labels = x->labelsFont();
    labels.setPointSizeF(7);
    x->setLabelsFont(labels);
    chart->addAxis(x, Qt::AlignBottom);
    QValueAxis* y = valueAxis(low, high, indicator);
    chart->addAxis(y, Qt::AlignLeft);
    for (QAbstractSeries* s : {static_cast<QAbstractSeries*>(bars), static_cast<QAbstractSeries*>(line)}) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    // The category axis takes its range from the bars; the line's ends lie half a bar out.
    x->setMin(areas.value(0));
    x->setMax(areas.value(areas.size() - 1));
    return chart;
}

QVector<QPointF> points(Indicator indicator, const QVector<PanelRow>& rows)
{
    return PanelData::points(rows, indicator);
}

QChart* history(Indicator indicator, const QVector<PanelRow>& rows, int columns, const QLocale& locale)
{
    return history(indicator, points(indicator, rows), columns, locale);
}

QChart* history(Indicator indicator, const QVector<QPointF>& all, int columns, const QLocale& locale)
{
    QChart* chart = newChart(historyTitle(indicator), locale);
    auto* line = new QLineSeries;
    line->setName(nameOf(indicator));
    chart->addSeries(line);
    auto* goal = new QLineSeries;
    goal->setName(targetName(indicator));
    goal->setPen(targetPen());
    chart->addSeries(goal);

    auto* x = new QDateTimeAxis;
    x->setFormat(QStringLiteral("MM/yyyy"));
    chart->addAxis(x, Qt::AlignBottom);
    double low = 0;
    double high = 0;
    for (const QPointF& p : all) {
        low = std::min(low, p.y());
        high = std::max(high, p.y());
    }
    QValueAxis* y = valueAxis(low, high, indicator);
    chart->addAxis(y, Qt::AlignLeft);
    for (QLineSeries* s : {line, goal}) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    setHistoryColumns(*chart, indicator, all, columns);
    return chart;
}

void setHistoryColumns(QChart& chart, Indicator indicator, const QVector<QPointF>& all, int columns)
{
    const QList<QAbstractSeries*> series = chart.series();
    auto* line = qobject_cast<QLineSeries*>(series.value(0));
    auto* goal = qobject_cast<QLineSeries*>(series.value(1));
    if (!line || !goal)
        return;
    const QVector<QPointF> shown = decimateMinMax(all, columns);
    line->replace(QList<QPointF>(shown.begin(), shown.end()));
    // Few points are drawn as dots too, so that a single period shows.
    line->setPointsVisible(shown.size() <= 60);

    qreal first = all.isEmpty() ? 0 : all.first().x();
    qreal last = all.isEmpty() ? 0 : all.last().x();
    if (last <= first) {
        // One period: a month either side, so that the point is not on the axis' edge.
        first -= 31.0 * 24 * 3600 * 1000;
        last += 31.0 * 24 * 3600 * 1000;
    }
    goal->replace(QList<QPointF>{{first, target(indicator)}, {last, target(indicator)}});
    if (auto* x = qobject_cast<QDateTimeAxis*>(chart.axes(Qt::Horizontal).value(0))) {
        // No more ticks than periods, so that a short history repeats no month.
        x->setTickCount(static_cast<int>(std::clamp<qsizetype>(all.size(), 2, 6)));
        x->setRange(QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(first)),
                    QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(last)));
    }
}

QLineSeries* historyLine(QChart& chart)
{
    return qobject_cast<QLineSeries*>(chart.series().value(0));
}

QString pointText(Indicator indicator, const QVector<PanelRow>& rows, qreal x, const QLocale& locale)
{
    const PanelRow* nearest = nullptr;
    qreal distance = 0;
    for (const PanelRow& row : rows) {
        if (!row.figures)
            continue;
        const qreal d = std::abs(static_cast<qreal>(row.inicio.startOfDay().toMSecsSinceEpoch()) - x);
        if (!nearest || d < distance) {
            nearest = &row;
            distance = d;
        }
    }
    if (!nearest)
        return {};
    const QString pattern = QStringLiteral("dd/MM/yyyy");
    return panel::messages::pontoHistorico(LocaleDates::format(nearest->inicio, pattern, locale),
                                           LocaleDates::format(nearest->termino, pattern, locale),
                                           formatTwoDecimals(valueOf(indicator, *nearest->figures), locale),
                                           pgmq::unitSign(catalogued(indicator).unit));
}

} // namespace panelCharts
