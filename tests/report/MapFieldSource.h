#pragma once

#include "db/FieldSource.h"

#include <QHash>
#include <QString>
#include <QVariant>

// A current row held in memory, for the report tests: names match whatever their letter
// case, and a missing name fails as the program's query does.
class MapFieldSource : public db::FieldSource
{
public:
    MapFieldSource() = default;
    MapFieldSource(std::initializer_list<std::pair<QString, QVariant>> values);

    // A complete pgmq row: every count 0, one subscriber, March 2024, area "Campinas".
    static MapFieldSource pgmqRow();

    void set(const QString& name, const QVariant& value);
    void remove(const QString& name);
    [[nodiscard]] QVariant fieldValue(const QString& name) const override;

private:
    QHash<QString, QVariant> m_values;
};
