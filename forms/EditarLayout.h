#pragma once

#include "data/PgmqCatalogue.h"

#include <QLatin1StringView>
#include <QPoint>
#include <QRect>
#include <QStringView>
#include <array>

// Where the edit dialog places the fields of the columns that the catalogue says it edits,
// in pixels for its 8-point font, as the dialog has always looked. Which columns have a
// field, and their labels, come from the catalogue; this only places them. A column
// marked for the dialog without a place here (or a place for a column the dialog does not
// edit) does not compile.
namespace editarLayout {

struct Box
{
    QLatin1StringView name;
    QStringView caption;
    QRect geometry;
};

// No box: the field sits on the dialog itself.
inline constexpr int noBox = -1;

struct Field
{
    QLatin1StringView column;
    QLatin1StringView name;
    int box;
    // Within the box, or the dialog when there is none.
    QRect geometry;
    QPoint label;
};

inline constexpr std::array boxes = {
    Box{QLatin1StringView("GroupBox2"), u" 2 - Índice de Instalação de Serviço (IIS)", {24, 72, 209, 81}},
    Box{QLatin1StringView("GroupBox1"), u" 3 - Índice de Cessação de Cobrança (ICCo)", {240, 72, 289, 81}},
    Box{QLatin1StringView("GroupBox3"),
        u" 4 - Índice de Correspondências Recebidas (ICR) ",
        {24, 160, 289, 81}},
    Box{QLatin1StringView("GroupBox4"), u" 5 - Índice de Atendimento Pessoal ", {320, 160, 209, 81}},
    Box{QLatin1StringView("GroupBox5"),
        u" 9 - Índice de Interrupções Solucionadas (IITS) ",
        {240, 248, 289, 81}},
    Box{QLatin1StringView("GroupBox6"),
        u" 10 - Índice de Solicitações de Reparos Atendidas (ISRA)  ",
        {24, 336, 289, 81}},
    Box{QLatin1StringView("GroupBox7"), u" 8 - Índice Erro Cobrança (IREDC) ", {24, 248, 209, 81}},
};

// In the order the Tab key visits them (after OK and Cancelar); each label stands 16
// pixels above its field, and is named Label1, Label2, ... in this order.
inline constexpr std::array fields = {
    Field{pgmq::NrAssinantes, QLatin1StringView("wwDBEdit1"), noBox, {24, 32, 73, 21}, {24, 16}},
    Field{pgmq::TpSituacao, QLatin1StringView("edtSituacao"), noBox, {109, 32, 76, 21}, {110, 16}},
    Field{pgmq::Nr02A, QLatin1StringView("edtNr02A"), 0, {24, 40, 73, 21}, {24, 24}},
    Field{pgmq::Nr02B, QLatin1StringView("edtNr02B"), 0, {112, 40, 73, 21}, {112, 24}},
    Field{pgmq::Nr03A, QLatin1StringView("edtNr03A"), 1, {16, 40, 81, 21}, {16, 24}},
    Field{pgmq::Nr03B, QLatin1StringView("edtNr03B"), 1, {104, 40, 81, 21}, {104, 24}},
    Field{pgmq::Nr03C, QLatin1StringView("edtNr03C"), 1, {192, 40, 81, 21}, {192, 24}},
    Field{pgmq::Nr04A, QLatin1StringView("edtNr04A"), 2, {16, 40, 81, 21}, {16, 24}},
    Field{pgmq::Nr04B, QLatin1StringView("edtNr04B"), 2, {104, 40, 81, 21}, {104, 24}},
    Field{pgmq::Nr04C, QLatin1StringView("edtNr04C"), 2, {192, 40, 81, 21}, {192, 24}},
    Field{pgmq::Nr05A, QLatin1StringView("edtNr05A"), 3, {24, 40, 73, 21}, {24, 24}},
    Field{pgmq::Nr05B, QLatin1StringView("edtNr05B"), 3, {112, 40, 73, 21}, {112, 24}},
    Field{pgmq::Nr09A, QLatin1StringView("edtNr09A"), 4, {16, 40, 81, 21}, {16, 24}},
    Field{pgmq::Nr09B, QLatin1StringView("edtNr09B"), 4, {104, 40, 81, 21}, {104, 24}},
    Field{pgmq::Nr09C, QLatin1StringView("edtNr09C"), 4, {192, 40, 81, 21}, {192, 24}},
    Field{pgmq::Nr10A, QLatin1StringView("edtNr10A"), 5, {16, 40, 81, 21}, {16, 24}},
    Field{pgmq::Nr10B, QLatin1StringView("edtNr10B"), 5, {104, 40, 81, 21}, {104, 24}},
    Field{pgmq::Nr10C, QLatin1StringView("edtNr10C"), 5, {192, 40, 81, 21}, {192, 24}},
    Field{pgmq::Nr08A, QLatin1StringView("edtNr08A"), 6, {46, 42, 121, 21}, {46, 26}},
};

constexpr bool placesEveryEditedColumnOnce()
{
    for (const pgmq::Column& column : pgmq::columns) {
        int places = 0;
        for (const Field& f : fields)
            places += pgmq::sameName(f.column, column.name) ? 1 : 0;
        if (places != (column.in(pgmq::Dialog) ? 1 : 0))
            return false;
    }
    for (const Field& f : fields) {
        const int at = pgmq::columnIndex(f.column);
        if (at < 0 || f.box < noBox || f.box >= static_cast<int>(boxes.size()))
            return false;
        const pgmq::Kind kind = pgmq::columns[static_cast<std::size_t>(at)].kind;
        // The dialog has a field for counts and for the situation only.
        if (kind != pgmq::Kind::Count && kind != pgmq::Kind::Situation)
            return false;
    }
    return true;
}
static_assert(placesEveryEditedColumnOnce(),
              "every column the catalogue marks for the dialog has one place here, and only those");

} // namespace editarLayout
