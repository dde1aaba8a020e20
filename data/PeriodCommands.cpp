#include "data/PeriodCommands.h"

#include "core/AppError.h"
#include "core/LocaleDates.h"
#include "core/Prompter.h"
#include "data/Messages.h"
#include "data/PgmqRow.h"
#include "data/Situacao.h"
#include "db/Connection.h"
#include "db/Messages.h"
#include "db/Query.h"

#include <optional>

namespace messages = data::messages;

PeriodCommands::PeriodCommands(db::Query& query, Prompter& prompter, QLocale locale)
    : m_query(query), m_prompter(prompter), m_locale(std::move(locale))
{
}

QString PeriodCommands::selectionStatement(const QDate& start, const QDate& end, const QLocale& locale,
                                           db::Connection& connection)
{
    const QString pattern = QStringLiteral("yyyy/MM/dd");
    const auto quoted = [&](const QDate& d) {
        return QLatin1Char('\'') + connection.escape(LocaleDates::format(d, pattern, locale)) +
               QLatin1Char('\'');
    };
    // Joined as the program always has: no blank between the first date and "and".
    return QStringLiteral("select * from pgmq where ") + pgmq::DtInicio + QStringLiteral(" = ") +
           quoted(start) + QStringLiteral("and ") + pgmq::DtTermino + QStringLiteral(" = ") + quoted(end) +
           QStringLiteral(" order by ") + pgmq::TxAps;
}

void PeriodCommands::openPeriod(const PeriodInput& period)
{
    // Creating reads the same period twice, and writing dates by the locale's pattern costs
    // more than sending the statement: the text is written once per period.
    if (m_statement.isEmpty() || period.start != m_statementStart || period.end != m_statementEnd) {
        m_statement = selectionStatement(period.start, period.end, m_locale, m_query.connection());
        m_statementStart = period.start;
        m_statementEnd = period.end;
    }
    m_query.setSql(m_statement);
    m_query.open();
}

PeriodCommands::Result PeriodCommands::select(const PeriodInput& period)
{
    if (period.startText.isEmpty()) {
        m_prompter.inform(messages::informeInicio());
        return Result::MissingStart;
    }
    if (period.endText.isEmpty()) {
        m_prompter.inform(messages::informeTermino());
        return Result::MissingEnd;
    }
    openPeriod(period);
    if (m_query.recordCount() == 0)
        m_prompter.inform(messages::semRegistros());
    return Result::Done;
}

PeriodCommands::Result PeriodCommands::create(const PeriodInput& period, const QStringList& areaItems)
{
    if (!m_prompter.ask(messages::perguntaCriar()))
        return Result::Stopped;
    const Result selected = select(period);
    if (selected != Result::Done)
        return selected;
    // The connection watch closes the query when the server went away while the
    // selection's message was on screen.
    if (!m_query.isOpen())
        throw AppError(db::messages::connectionLost(), AppError::Kind::ConnectionLost);
    if (m_query.recordCount() > 0) {
        m_prompter.inform(messages::jaCriado());
        return Result::Stopped;
    }
    // All twenty rows or none: a period created halfway could never be completed, since
    // creation refuses once any row of the period exists.
    bool commitLost = false;
    bool cancelled = false;
    try {
        // One statement for the twenty rows: one round trip instead of twenty. The keys come
        // from reading the period again below.
        const QStringList columns{pgmq::TxAps, pgmq::NrAssinantes, pgmq::TpSituacao, pgmq::DtInicio,
                                  pgmq::DtTermino};
        QList<QVariantList> rows;
        rows.reserve(areaItems.size());
        for (qsizetype i = 1; i < areaItems.size(); ++i)
            rows.push_back({areaItems[i], 1, Situacao::coletando(), period.start, period.end});
        // With autocommit on, one statement is a transaction of its own: the server stores it
        // whole or not at all, and opening and committing one around it would only add two
        // round trips. Rows spread over several statements need one.
        std::optional<db::Transaction> transaction;
        if (rows.size() > db::Query::rowsPerStatement(columns.size()))
            transaction.emplace(m_query.connection());
        try {
            m_query.insertRows(columns, rows);
            if (transaction)
                transaction->commit();
        } catch (const AppError& e) {
            // A write whose answer was lost (or whose wait the user cancelled) may have been
            // stored all the same: the insert itself commits when it runs alone.
            if (m_query.connection().isConnected())
                throw;
            commitLost = true;
            cancelled = e.kind() == AppError::Kind::Cancelled;
        }
    } catch (const AppError&) {
        // Show what the server holds, not the rows that were rolled back.
        bool reread = true;
        try {
            openPeriod(period);
        } catch (const AppError&) {
            m_query.close();
            reread = false;
        }
        // Another copy created the same period at the same instant and its rows got in
        // first (one server refuses ours by the unique key, a cluster by its write
        // conflict): ours were rolled back, and the period is there as the user wanted.
        if (reread && m_query.recordCount() > 0) {
            m_prompter.inform(messages::jaCriado());
            return Result::Stopped;
        }
        throw;
    }
    if (commitLost)
        return settleLostCommit(period, static_cast<int>(areaItems.size()) - 1, cancelled);
    openPeriod(period);
    return Result::Done;
}

PeriodCommands::Result PeriodCommands::settleLostCommit(const PeriodInput& period, int rowCount,
                                                        bool cancelled)
{
    try {
        m_query.connection().reconnect();
        openPeriod(period);
    } catch (const AppError&) {
        m_query.close();
        throw AppError(cancelled ? messages::criacaoCanceladaIncerta() : messages::criacaoIncerta(),
                       AppError::Kind::ConnectionLost);
    }
    if (m_query.recordCount() < rowCount)
        throw AppError(cancelled ? messages::criacaoCanceladaNaoCriado() : messages::naoCriadoPelaQueda(),
                       AppError::Kind::ConnectionLost);
    m_prompter.inform(cancelled ? messages::criacaoCanceladaMasCriado() : messages::criadoApesarDaQueda());
    return Result::Done;
}

PeriodCommands::Result PeriodCommands::closePeriod()
{
    if (!m_prompter.ask(messages::perguntaEncerrar()))
        return Result::Stopped;
    // A row being typed is stored (or refused) first, on its own, as moving off it would;
    // a closed query fails here with its own message.
    m_query.first();
    if (m_query.atEnd())
        return Result::Done;
    closeInOneCommit();
    return Result::Done;
}

void PeriodCommands::closeInOneCommit()
{
    db::Connection& connection = m_query.connection();
    try {
        db::Transaction transaction(connection);
        while (!m_query.atEnd()) {
            m_query.edit();
            m_query.setFieldValue(pgmq::TpSituacao, Situacao::encerrado());
            m_query.post();
            m_query.next();
        }
        try {
            transaction.commit();
        } catch (const AppError& e) {
            // Another node's change of one of the rows won: inside a transaction the group
            // says so only at the commit.
            if (e.kind() == AppError::Kind::WriteConflict)
                throw AppError(
                    db::messages::prefixed(m_query.objectName(), db::messages::changedByOtherUser()),
                    AppError::Kind::ChangedByOtherUser, e.nativeCode());
            throw;
        }
    } catch (const AppError&) {
        // Nothing was closed: the rows the query shows as closed go back to the server's.
        try {
            m_query.cancel();
            m_query.refresh();
        } catch (const AppError&) {
            m_query.close();
        }
        throw;
    }
}

void PeriodCommands::refresh()
{
    // After an outage the period the user had selected is read again, not refused as closed.
    if (m_query.canReopen())
        m_query.reopen();
    else
        m_query.refresh();
}
