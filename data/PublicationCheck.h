#pragma once

#include "data/PanelData.h"
#include "data/PeriodComparison.h"

#include <QDate>
#include <QString>
#include <QVector>

namespace db {
class Connection;
}

// What to look at in a period before its figures are published: rows that were never
// filled in, counts that cannot be right and figures that jumped. Each finding names the
// area, the field as the windows caption it and why; a finding about the whole period has
// no area.
struct PublicationFinding
{
    QString aps;
    QString field;
    QString why;
    friend bool operator==(const PublicationFinding&, const PublicationFinding&) = default;
};

class PublicationCheck
{
public:
    // An indicator that grew or shrank by more than this against the previous period.
    static constexpr double defaultFactor = 3.0;

    // The findings for a period's rows (every count read, as PanelData::readRows reads
    // them), against the rows of the period before it (empty when there is none), in the
    // order: the period as a whole, then each area in name order, its fields in table order.
    //  - the period holds other than the twenty areas (ServiceAreas): an area missing, or one
    //    not among them;
    //  - subscribers still at 1, the value a created row starts with, or at 0;
    //  - a count left empty, or below zero;
    //  - an indicator compared with a target whose count passes the count it is taken over
    //    (more complaints than subscribers: above 100% of them);
    //  - such an indicator that moved by more than `factor` (either way) against the same
    //    area's previous period, both having a value above zero.
    static QVector<PublicationFinding>
    check(const QVector<PanelRow>& period, const QVector<PanelRow>& previous, double factor = defaultFactor);

    // The period before the one starting at `inicio`, as the panel's comparison finds it
    // (PeriodComparison::readPrevious): the latest that ends before it starts. Null dates
    // when there is none.
    static PeriodDates previousPeriod(db::Connection& connection, const QDate& inicio);
    // The rows of a period with every count, in area order.
    static QVector<PanelRow> readPeriod(db::Connection& connection, const QDate& inicio,
                                        const QDate& termino);
    // Reads the period and the one before it and checks them; the data layer's errors pass
    // through.
    static QVector<PublicationFinding> read(db::Connection& connection, const QDate& inicio,
                                            const QDate& termino, double factor = defaultFactor);

    // The caption of a count as the findings name it: the edit dialog's label, after the
    // indicator it is a part of ("ICCo: Prazo de 24h"), since several labels repeat.
    static QString fieldCaption(QLatin1StringView column);
    // "area; field; why", the batch command's line.
    static QString line(const PublicationFinding& finding);
};
