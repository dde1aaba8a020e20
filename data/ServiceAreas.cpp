/*
 * Holds the service areas' names as the area choosers list them: one item standing for all areas,
 * then the areas in name order.
 */
#include "data/ServiceAreas.h"

namespace ServiceAreas {

QString allItem()
{
    return QStringLiteral("> Todas <");
}

QStringList comboItems()
{
    // The first entry is always allItem(); PublicationCheck::check drops it with mid(1) and keeps
    // the twenty names as its area list.
    return {allItem(),
            QStringLiteral("APUCARANA"),
            QStringLiteral("COLATINA"),
            QStringLiteral("COLOMBO"),
            QStringLiteral("CURITIBA"),
            QStringLiteral("FRANCISCO BELTRAO"),
            QStringLiteral("FRIBURGO"),
            QStringLiteral("GUARAPARI"),
            QStringLiteral("ITAPERUNA"),
            QStringLiteral("LAURO DE FREITAS"),
            QStringLiteral("LINHARES"),
            QStringLiteral("PARAIBA DO SUL"),
            QStringLiteral("PARANAVAI"),
            QStringLiteral("PATY DO ALFERES"),
            QStringLiteral("PETROPOLIS"),
            QStringLiteral("SAO MATEUS"),
            QStringLiteral("SARANDI"),
            QStringLiteral("TANGARA DA SERRA"),
            QStringLiteral("TERESOPOLIS"),
            QStringLiteral("TRES RIOS"),
            QStringLiteral("VITORIA")};
}

} // namespace ServiceAreas
