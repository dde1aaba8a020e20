#pragma once

#include <QStringList>

// The service areas (APS): a fixed list, not read from the database. The first item,
// "> Todas <", stands for all of them and is never used as an area.
namespace ServiceAreas {

QString allItem();
// The combo's items: "> Todas <" first, then the twenty areas in name order.
QStringList comboItems();

} // namespace ServiceAreas
