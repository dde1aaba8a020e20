/*
 * Keeps one mariadb client in batch mode open on a pipe and times statements written to its
 * standard input. Each round trip ends its script with a select of a new marker and reads output
 * until that marker's line appears, so the end of the answer is known without closing the session.
 * time() first sends a marker on its own, recording that cost in m_markers, then times the
 * statements and counts their rows.
 */
#include "bench/support/ClientSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>

void benchQuit(const QString& why)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), qPrintable(why));
    std::exit(1);
}

QString rootPasswordIn(const QString& rootCnf)
{
    QFile cnf(rootCnf);
    if (!cnf.open(QIODevice::ReadOnly))
        benchQuit(QStringLiteral("sem ") + rootCnf);
    return QRegularExpression(QStringLiteral("password=(.*)"))
        .match(QString::fromUtf8(cnf.readAll()))
        .captured(1)
        .trimmed();
}

ClientSession::ClientSession(const QString& rootCnf, const QString& database)
{
    m_process.start(QStringLiteral("mariadb"),
                    {QStringLiteral("--defaults-file=") + rootCnf, QStringLiteral("--batch"),
                     QStringLiteral("--unbuffered"), QStringLiteral("--skip-column-names"), database});
    if (!m_process.waitForStarted())
        benchQuit(QStringLiteral("o cliente mariadb não começou"));
    roundTrip(QString()); // the session's connect is not part of any step
}

ClientSession::~ClientSession()
{
    m_process.closeWriteChannel();
    m_process.waitForFinished();
}

double ClientSession::time(const QString& statements, int& rows)
{
    m_markers.ms.push_back(roundTrip(QString()));
    return roundTrip(statements, &rows);
}

double ClientSession::roundTrip(const QString& statements, int* rows)
{
    // The counter makes every marker differ, so leftover output cannot end a later wait.
    const QByteArray marker = "fim-" + QByteArray::number(++m_count);
    const QByteArray script = statements.toUtf8() + "select '" + marker + "';\n";
    QByteArray out;
    QElapsedTimer t;
    t.start();
    m_process.write(script);
    // Each wait for output allows up to 600 s before the bench quits.
    while (!out.endsWith(marker + '\n')) {
        if (!m_process.waitForReadyRead(600000))
            benchQuit(QStringLiteral("o cliente mariadb parou: ") +
                      QString::fromUtf8(m_process.readAllStandardError()));
        out += m_process.readAllStandardOutput();
    }
    const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
    if (rows)
        *rows = static_cast<int>(out.count('\n')) - 1;
    return ms;
}
