#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace db {
class FieldSource;
}

// The report's data pipeline for the two header values. It holds no data of its own: every
// value is asked, by field name, from the handler that the main window installs.
class PgmqPipeline
{
public:
    using ValueHandler = std::function<QVariant(const QString& fieldName)>;

    static QString userName() { return QStringLiteral("Configuracao"); }
    static QString periodoField() { return QStringLiteral("TX_PERIODO"); }
    static QString apsField() { return QStringLiteral("TX_APS"); }
    static QStringList fieldNames() { return {periodoField(), apsField()}; }

    void setValueHandler(ValueHandler handler) { m_handler = std::move(handler); }
    // The handler's value for the field; null without a handler. The handler's errors
    // pass through.
    [[nodiscard]] QVariant fieldValue(const QString& fieldName) const;

private:
    ValueHandler m_handler;
};

// The main window's rules for the pipeline's values, with the field name compared exactly:
// TX_PERIODO is the period line of the last summary, TX_APS the area name of the current
// row as text, and any other name has no value.
QVariant pgmqPipelineValue(const QString& fieldName, const QString& strPeriodo,
                           const db::FieldSource& currentRow);
