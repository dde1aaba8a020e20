#include "tools/relatorio/BatchExport.h"

#include "config/IniFile.h"
#include "config/Messages.h"
#include "config/ServerSettings.h"
#include "config/SettingsError.h"
#include "core/ErrorText.h"
#include "core/WholeFile.h"
#include "data/ChangeHistory.h"
#include "data/Messages.h"
#include "data/PanelData.h"
#include "data/PeriodCommands.h"
#include "data/PgmqRow.h"
#include "data/PublicationCheck.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "report/PgmqPipeline.h"
#include "report/PgmqSummary.h"
#include "tools/ConsoleOutput.h"
#include "tools/relatorio/BatchError.h"
#include "tools/relatorio/Messages.h"
#include "tools/relatorio/PageOutput.h"

#include <vector>

namespace {

// One row's text: the period line and the summary lines, each ended by a line feed.
QString textBlock(const PgmqSummary& summary)
{
    QString block = summary.periodo + QLatin1Char('\n');
    for (const QString& line : summary.lines)
        block += line + QLatin1Char('\n');
    return block;
}

// Separates the rows of the text: a line holding only a form feed.
QString rowSeparator()
{
    return QStringLiteral("\f\n");
}

// One line on the error output naming the entries of HostName that connecting passed
// over: a scheduled run's log then shows a list that needs mending, even when a later
// entry worked.
void tellSkippedHosts(const db::Connection& connection)
{
    const QString notice = ServerSettings::skippedHostsNotice(connection);
    if (!notice.isEmpty())
        console::write(stderr, notice + QLatin1Char('\n'));
}

} // namespace

BatchExport::BatchExport(BatchOptions options, QString programFolder, PageOutput* pages)
    : m_options(std::move(options)), m_programFolder(std::move(programFolder)), m_pages(pages)
{
}

QString BatchExport::run()
{
    // Asked for pages with nothing to draw them: said before anything is touched.
    const bool drawsPages = !m_options.pdfPath.isEmpty() || !m_options.painelPath.isEmpty();
    if (drawsPages && !m_pages)
        throw BatchError(BatchError::OtherFailure, relatorio::messages::semPaginas(pagesProgramName()));

    // A target that cannot be written is found before the server is asked for anything.
    const bool panel = !m_options.painelPath.isEmpty();
    const bool csv = !m_options.csvPath.isEmpty();
    const bool changes = !m_options.alteracoesPath.isEmpty();
    const QString target = panel     ? m_options.painelPath
                           : csv     ? m_options.csvPath
                           : changes ? m_options.alteracoesPath
                                     : m_options.pdfPath;
    if (!m_options.texto && !m_options.conferencia) {
        try {
            core::checkRegularFileTarget(target);
        } catch (const AppError& e) {
            throw BatchError(BatchError::CannotWrite, e.text());
        }
    }

    db::Connection connection;
    try {
        const QString iniPath =
            m_options.iniPath.isEmpty() ? ProgramFiles::settingsFile(m_programFolder) : m_options.iniPath;
        ChangeHistory::tellWho(connection);
        ServerSettings::connect(connection, m_programFolder, IniFile(iniPath));
    } catch (const SettingsError& e) {
        // As in the program: a settings file that only its user can mend is named first.
        throw BatchError(BatchError::NoConnection,
                         errorBoxText(e.text()) + QLatin1Char('\n') + config::messages::conexaoFalhou());
    } catch (const std::exception&) {
        // As in the program, the failure gives no reason; the entries of HostName that were
        // tried are named, each with why.
        tellSkippedHosts(connection);
        throw BatchError(BatchError::NoConnection, config::messages::conexaoFalhou());
    }
    tellSkippedHosts(connection);
    if (changes) {
        writeChanges(connection);
        return {};
    }

    // The same query, statement and locale as "Selecionar Coleta", so that every report
    // reads exactly what the program's preview would.
    const QLocale locale = QLocale::system();
    db::Query tblPgmq(connection);
    tblPgmq.setObjectName(QStringLiteral("tblPgmq"));
    tblPgmq.setSql(
        PeriodCommands::selectionStatement(m_options.inicio, m_options.termino, locale, connection));
    tblPgmq.open();

    std::vector<int> rows;
    for (tblPgmq.first(); !tblPgmq.atEnd(); tblPgmq.next()) {
        if (!m_options.aps || tblPgmq.asText(pgmq::TxAps) == *m_options.aps)
            rows.push_back(tblPgmq.currentRow());
    }
    if (rows.empty())
        throw BatchError(BatchError::NoRows, data::messages::semRegistros());
    if (panel || csv) {
        writePanel(tblPgmq, target);
        return {};
    }
    if (m_options.conferencia) {
        // Every row of the period is checked; with --aps only that area's findings are told.
        QStringList lines;
        for (const PublicationFinding& finding :
             PublicationCheck::read(connection, m_options.inicio, m_options.termino)) {
            if (!m_options.aps || finding.aps == *m_options.aps)
                lines << PublicationCheck::line(finding) + QLatin1Char('\n');
        }
        m_findingCount = static_cast<int>(lines.size());
        return lines.join(QString());
    }

    QString strPeriodo;
    PgmqPipeline pplConfiguracao;
    pplConfiguracao.setValueHandler(
        [&](const QString& name) { return pgmqPipelineValue(name, strPeriodo, tblPgmq); });
    QStringList blocks;
    const int count = static_cast<int>(rows.size());
    for (int i = 0; i < count; ++i) {
        tblPgmq.moveTo(rows[static_cast<std::size_t>(i)]);
        const QString aps = tblPgmq.asText(pgmq::TxAps);
        if (m_progress)
            m_progress(i + 1, count, aps);
        PgmqSummary summary;
        try {
            summary = composePgmqSummary(tblPgmq, locale);
        } catch (const AppError& e) {
            throw BatchError(BatchError::CannotCompose, QStringLiteral("%1: %2").arg(aps, e.text()));
        }
        strPeriodo = summary.periodo;
        if (m_options.texto) {
            blocks << textBlock(summary);
            continue;
        }
        // Laid out now, while this row is current: the header takes its area and period
        // from the pipeline at this moment.
        m_pages->addReport(pplConfiguracao, pgmqSummaryText(summary.lines));
    }

    if (m_options.texto)
        return blocks.join(rowSeparator());

    try {
        m_pages->writeReports(m_options.pdfPath);
    } catch (const AppError& e) {
        throw BatchError(BatchError::CannotWrite, e.text());
    }
    return {};
}

void BatchExport::writePanel(db::Query& period, const QString& path)
{
    // Every area of the period in the panel; only the named one in the CSV, as --aps does
    // for the reports.
    QVector<PanelRow> rows = PanelData::readRows(period);
    QVector<PanelRow> history;
    const QString area = m_options.aps.value_or(QString());
    if (!m_options.painelPath.isEmpty() && m_options.aps)
        history = PanelData::readHistory(period.connection(), area, m_options.desde, m_options.ate);
    if (!m_options.csvPath.isEmpty() && m_options.aps)
        rows.removeIf([&](const PanelRow& row) { return row.aps != area; });
    // A range asks for the area's history in the CSV, in place of its row of the period.
    if (!m_options.csvPath.isEmpty() && m_options.historyRange())
        rows = PanelData::readHistoryForCsv(period.connection(), area, m_options.desde, m_options.ate);
    try {
        if (!m_options.csvPath.isEmpty())
            PanelData::writeCsv(rows, QLocale::system(), path);
        else
            m_pages->writePanel(rows, area, history, QLocale::system(), path);
    } catch (const AppError& e) {
        throw BatchError(BatchError::CannotWrite, e.text());
    }
}

void BatchExport::writeChanges(db::Connection& connection)
{
    if (!ChangeHistory::isInstalled(connection))
        throw BatchError(BatchError::OtherFailure, data::messages::historicoNaoInstalado());
    QVector<ChangeRecord> records =
        m_options.inicio.isValid() ? ChangeHistory::forPeriod(connection, m_options.inicio, m_options.termino)
                                   : ChangeHistory::forArea(connection, m_options.aps.value_or(QString()));
    // The area as --aps names it everywhere: exactly, letter case too (the server's
    // comparison ignores case).
    if (m_options.aps)
        records.removeIf([&](const ChangeRecord& r) { return r.aps != *m_options.aps; });
    if (records.isEmpty())
        throw BatchError(BatchError::NoRows, relatorio::messages::semAlteracoes());
    try {
        ChangeHistory::writeCsv(records, QLocale::system(), m_options.alteracoesPath);
    } catch (const AppError& e) {
        throw BatchError(BatchError::CannotWrite, e.text());
    }
}
