#pragma once

#include "data/PgmqRow.h"

#include <QLatin1StringView>
#include <QString>
#include <QStringView>
#include <array>
#include <cstddef>
#include <string_view>

// What the program knows of table pgmq, said once: every column with how the windows and
// files show it, and every indicator with the counts it is made of and its target. The main
// window's grid, the edit dialog's fields, the panel's counts, its columns and charts, the
// CSV, the history's statement, the figures and the printed summary's comparison with the
// targets all take their lists from here, so that a count added to the table is one row
// below (and its field's place in forms/EditarLayout when the dialog edits it), and a target
// changed is one number.
namespace pgmq {

enum class Kind
{
    Key,
    Area,
    Date,
    Situation,
    Count,
    Timestamp
};

// Where a column is shown, besides the figures that its counts may make.
enum Place : unsigned
{
    Nowhere = 0,
    Grid = 1,                // a column of the main window's grid
    GridReadOnly = 2 | Grid, // shown there, never typed into
    Dialog = 4,              // a field of the edit dialog
    Csv = 8                  // a column of the panel's CSV
};

struct Column
{
    QLatin1StringView name;
    Kind kind;
    // The grid's title of the column and the label of the edit dialog's field.
    QStringView caption;
    // Characters wide in the grid.
    int gridWidth;
    unsigned places;
    // The CSV's header; the column's own name where empty.
    QStringView csvHeader = {};

    [[nodiscard]] constexpr bool in(Place place) const { return (places & place) == place; }
};

// In table order, which is also the order of the grid, of the CSV and of the counts.
inline constexpr std::array columns = {
    // {name, kind, caption, characters wide in the grid, where it is shown, CSV header}
    Column{Id, Kind::Key, u"", 0, Nowhere},
    Column{TxAps, Kind::Area, u"A.P.S.", 20, GridReadOnly | Csv, u"APS"},
    Column{DtInicio, Kind::Date, u"Início", 10, Grid | Csv, u"Início"},
    Column{DtTermino, Kind::Date, u"Término", 10, Grid | Csv, u"Término"},
    Column{TpSituacao, Kind::Situation, u"Situação", 12, Grid | Dialog},
    Column{NrAssinantes, Kind::Count, u"Assinantes", 15, Grid | Dialog | Csv},
    Column{Nr01, Kind::Count, u"", 0, Csv},
    Column{Nr02A, Kind::Count, u"no Prazo", 0, Dialog | Csv},
    Column{Nr02B, Kind::Count, u"Fora do Prazo", 0, Dialog | Csv},
    Column{Nr03A, Kind::Count, u"Prazo de 24h", 0, Dialog | Csv},
    Column{Nr03B, Kind::Count, u"Entre 24h e 48h", 0, Dialog | Csv},
    Column{Nr03C, Kind::Count, u"Acima de 48h", 0, Dialog | Csv},
    Column{Nr04A, Kind::Count, u"Prazo de 7 dias", 0, Dialog | Csv},
    Column{Nr04B, Kind::Count, u"Entre 7 e 10 dias", 0, Dialog | Csv},
    Column{Nr04C, Kind::Count, u"Acima de 10 dias", 0, Dialog | Csv},
    Column{Nr05A, Kind::Count, u"até 20 minutos", 0, Dialog | Csv},
    Column{Nr05B, Kind::Count, u"mais de 20 min", 0, Dialog | Csv},
    Column{Nr08A, Kind::Count, u"Reclamações Recebidas", 0, Dialog | Csv},
    Column{Nr09A, Kind::Count, u"Prazo de 24h", 0, Dialog | Csv},
    Column{Nr09B, Kind::Count, u"Entre 24h e 48h", 0, Dialog | Csv},
    Column{Nr09C, Kind::Count, u"Acima de 48h", 0, Dialog | Csv},
    Column{Nr10A, Kind::Count, u"Prazo de 24h", 0, Dialog | Csv},
    Column{Nr10B, Kind::Count, u"Entre 24h e 48h", 0, Dialog | Csv},
    Column{Nr10C, Kind::Count, u"Acima de 48h", 0, Dialog | Csv},
    Column{NrPrazo, Kind::Count, u"Prazo", 15, Grid | Csv},
    Column{NrInstalacoes, Kind::Count, u"Instalações", 15, Grid | Csv},
    Column{NrDesconexoes, Kind::Count, u"Desconexões", 15, Grid | Csv},
    Column{DtAtualizacao, Kind::Timestamp, u"Atualização", 18, GridReadOnly},
};

// The IRS target, in percent. A build may set another through TRAMELIA_IRS_TARGET: the
// suite that checks that the summary, the panel and the charts all follow the target does.
#ifdef TRAMELIA_IRS_TARGET
inline constexpr double irsTarget = TRAMELIA_IRS_TARGET;
#else
inline constexpr double irsTarget = 2.0;
#endif
// The IREDC target, per thousand.
inline constexpr double iredcTarget = 2.0;

enum class Unit
{
    Percent,
    PerThousand
};

// The indicators, in the order the summary prints them; a row's place is its id.
enum class IndicatorId
{
    Irs,
    Iis,
    Icco,
    Icr,
    Iap,
    Iredc,
    Iits,
    Isra
};

// An indicator is either a ratio (its one count over `per`, in `unit`, compared with its
// target: above it is worse) or made of parts (two or three counts, each shown as its share
// of their total, without a target).
struct Indicator
{
    IndicatorId id;
    QStringView name;
    std::array<QLatin1StringView, 3> counts;
    int countCount;
    QLatin1StringView per = {};
    Unit unit = Unit::Percent;
    double target = 0;

    [[nodiscard]] constexpr bool isRatio() const { return !per.isEmpty(); }
    [[nodiscard]] constexpr bool above(double value) const { return value > target; }
};

inline constexpr std::array indicators = {
    Indicator{IndicatorId::Irs, u"IRS", {Nr01}, 1, NrAssinantes, Unit::Percent, irsTarget},
    Indicator{IndicatorId::Iis, u"IIS", {Nr02A, Nr02B}, 2},
    Indicator{IndicatorId::Icco, u"ICCo", {Nr03A, Nr03B, Nr03C}, 3},
    Indicator{IndicatorId::Icr, u"ICR", {Nr04A, Nr04B, Nr04C}, 3},
    Indicator{IndicatorId::Iap, u"IAP", {Nr05A, Nr05B}, 2},
    Indicator{IndicatorId::Iredc, u"IREDC", {Nr08A}, 1, NrAssinantes, Unit::PerThousand, iredcTarget},
    Indicator{IndicatorId::Iits, u"IITS", {Nr09A, Nr09B, Nr09C}, 3},
    Indicator{IndicatorId::Isra, u"ISRA", {Nr10A, Nr10B, Nr10C}, 3},
};

constexpr const Indicator& indicator(IndicatorId id)
{
    return indicators[static_cast<std::size_t>(id)];
}

// ---- What follows is worked out from the tables above, at compile time.

constexpr bool sameName(QLatin1StringView a, QLatin1StringView b)
{
    return std::string_view(a.data(), static_cast<std::size_t>(a.size())) ==
           std::string_view(b.data(), static_cast<std::size_t>(b.size()));
}

// Where `name` is in `columns`; -1 when it is not there.
constexpr int columnIndex(QLatin1StringView name)
{
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (sameName(columns[i].name, name))
            return static_cast<int>(i);
    }
    return -1;
}

constexpr int countOf(Kind kind)
{
    int n = 0;
    for (const Column& c : columns)
        n += c.kind == kind ? 1 : 0;
    return n;
}

// How many columns are counts: the panel keeps one value of each per row.
inline constexpr int countColumnCount = countOf(Kind::Count);

// The count columns, in table order.
inline constexpr std::array<QLatin1StringView, countColumnCount> countColumns = [] {
    std::array<QLatin1StringView, countColumnCount> names{};
    std::size_t n = 0;
    for (const Column& c : columns) {
        if (c.kind == Kind::Count)
            names[n++] = c.name;
    }
    return names;
}();

constexpr int countIndex(QLatin1StringView name)
{
    for (std::size_t i = 0; i < countColumns.size(); ++i) {
        if (sameName(countColumns[i], name))
            return static_cast<int>(i);
    }
    return -1;
}

constexpr bool madeIntoFigures(QLatin1StringView name)
{
    for (const Indicator& i : indicators) {
        if (sameName(i.per, name))
            return true;
        for (int c = 0; c < i.countCount; ++c) {
            if (sameName(i.counts[static_cast<std::size_t>(c)], name))
                return true;
        }
    }
    return false;
}

// How many counts the figures are made of: those that some indicator names.
inline constexpr int figureColumnCount = [] {
    int n = 0;
    for (const QLatin1StringView name : countColumns)
        n += madeIntoFigures(name) ? 1 : 0;
    return n;
}();

// The counts the figures are made of, in table order: the subscribers first, then the
// parts of each indicator in the summary's order.
inline constexpr std::array<QLatin1StringView, figureColumnCount> figureColumns = [] {
    std::array<QLatin1StringView, figureColumnCount> names{};
    std::size_t n = 0;
    for (const QLatin1StringView name : countColumns) {
        if (madeIntoFigures(name))
            names[n++] = name;
    }
    return names;
}();

constexpr int figureIndex(QLatin1StringView name)
{
    for (std::size_t i = 0; i < figureColumns.size(); ++i) {
        if (sameName(figureColumns[i], name))
            return static_cast<int>(i);
    }
    return -1;
}

// Where each of the figures' counts is among all the counts.
inline constexpr std::array<int, figureColumnCount> figureCountIndex = [] {
    std::array<int, figureColumnCount> at{};
    for (std::size_t i = 0; i < figureColumns.size(); ++i)
        at[i] = countIndex(figureColumns[i]);
    return at;
}();

constexpr bool catalogueIsWhole()
{
    for (std::size_t i = 0; i < indicators.size(); ++i) {
        const Indicator& ind = indicators[i];
        if (static_cast<std::size_t>(ind.id) != i || ind.countCount < 1 || ind.countCount > 3)
            return false;
        if (ind.isRatio() != (ind.countCount == 1) || (ind.isRatio() && countIndex(ind.per) < 0))
            return false;
        for (int c = 0; c < ind.countCount; ++c) {
            if (countIndex(ind.counts[static_cast<std::size_t>(c)]) < 0)
                return false;
        }
    }
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (columnIndex(columns[i].name) != static_cast<int>(i) ||
            (columns[i].in(Grid) && columns[i].gridWidth <= 0))
            return false;
    }
    return true;
}
static_assert(catalogueIsWhole(), "every indicator names counts of the table, each column once, every grid "
                                  "column with a width");

// ---- Texts of the targets, worked out from their numbers.

// The unit's sign as the panel writes it: "%", "‰".
QString unitSign(Unit unit);
// The target with its unit, as the panel and its charts name it: "2%", "2‰".
QString targetText(const Indicator& indicator);
// As the printed summary writes it: "2%", "2/mil".
QString printedTargetText(const Indicator& indicator);

} // namespace pgmq
