/*
 * Forwards each header-field request to the installed handler, and supplies the main window's
 * mapping of the two field names to the period line and the row's area.
 */
#include "report/PgmqPipeline.h"

#include "data/PgmqRow.h"
#include "db/FieldSource.h"

QVariant PgmqPipeline::fieldValue(const QString& fieldName) const
{
    return m_handler ? m_handler(fieldName) : QVariant();
}

QVariant pgmqPipelineValue(const QString& fieldName, const QString& strPeriodo,
                           const db::FieldSource& currentRow)
{
    if (fieldName == PgmqPipeline::periodoField())
        return strPeriodo;
    if (fieldName == PgmqPipeline::apsField())
        return currentRow.asText(pgmq::TxAps);
    return {};
}
