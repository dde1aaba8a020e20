/*
 * Test helpers for the private database server, found through TRAMELIA_TEST_DB_DIR, which holds
 * files named socket, port and root.cnf. Its values feed pointClientAtServer() and connectRoot().
 * recreateDatabase() and freshDatabase() chain a drop, the tramelia-banco schema command and a
 * fresh root connection. The rest read single values and build the failure texts for the
 * DB_EXPECT_ERROR macros.
 */
#include "tests/support/TestDb.h"

#include "db/Query.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

namespace testdb {

namespace {

// A missing file aborts the whole run through qFatal rather than failing one test.
QString readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("Cannot read %s: is the private test server running (CTest fixture db)?", qPrintable(path));
    return QString::fromUtf8(f.readAll()).trimmed();
}

QString rootCnfValue(const QString& key)
{
    const QString text = readFile(serverDir() + QStringLiteral("/root.cnf"));
    // MultilineOption lets ^ and $ match at each line, so "password=abc" on any line gives "abc".
    // The key is placed into the pattern as it is.
    const QRegularExpression re(QStringLiteral("^%1=(.*)$").arg(key), QRegularExpression::MultilineOption);
    return re.match(text).captured(1).trimmed();
}

} // namespace

QString serverDir()
{
    // Unset when the tests are run outside CTest; the run aborts.
    const QString dir = qEnvironmentVariable("TRAMELIA_TEST_DB_DIR");
    if (dir.isEmpty())
        qFatal("TRAMELIA_TEST_DB_DIR is not set: run the tests through CTest");
    return dir;
}

QString socketPath()
{
    return readFile(serverDir() + QStringLiteral("/socket"));
}

int port()
{
    return readFile(serverDir() + QStringLiteral("/port")).toInt();
}

QString rootPassword()
{
    return rootCnfValue(QStringLiteral("password"));
}

QString systemClientLibrary()
{
    // The path is fixed when the tests are built.
    return QStringLiteral(TRAMELIA_SYSTEM_CLIENT_LIBRARY);
}

void pointClientAtServer()
{
    // Read by the client library when a connection gives no socket or port of its own.
    qputenv("MYSQL_UNIX_PORT", socketPath().toLocal8Bit());
    qputenv("MYSQL_TCP_PORT", QByteArray::number(port()));
}

std::unique_ptr<db::Connection> connectRoot(const QString& database)
{
    pointClientAtServer();
    auto c = std::make_unique<db::Connection>();
    c->setLibraryLocation(systemClientLibrary());
    c->setHostName(QStringLiteral("localhost"));
    c->setUser(QStringLiteral("root"));
    c->setPassword(rootPassword());
    c->setDatabase(database);
    c->connect();
    return c;
}

QString schemaCommand()
{
    return qEnvironmentVariable("TRAMELIA_SOURCE_DIR") + QStringLiteral("/tools/banco/tramelia-banco");
}

void applySchema(const QString& database, const QStringList& connection)
{
    // Without options, the command reaches the server as root through the private server's option
    // file.
    const QStringList options = connection.isEmpty() ? QStringList{QStringLiteral("--opcoes"),
                                                                   serverDir() + QStringLiteral("/root.cnf")}
                                                     : connection;
    QProcess command;
    // Not a terminal: the command never waits for a typed password.
    command.setStandardInputFile(QProcess::nullDevice());
    command.start(schemaCommand(),
                  QStringList{QStringLiteral("esquema"), QStringLiteral("--banco"), database} + options);
    // Waits up to 120 s. The error carries the exit code and the command's standard error.
    if (!command.waitForFinished(120000) || command.exitStatus() != QProcess::NormalExit ||
        command.exitCode() != 0)
        throw AppError(QStringLiteral("tramelia-banco esquema --banco %1 (saída %2): %3")
                           .arg(database, QString::number(command.exitCode()),
                                QString::fromUtf8(command.readAllStandardError()).trimmed()));
}

void recreateDatabase(const QString& database)
{
    // The drop runs on a root connection with no database, which is discarded once the statement
    // ends.
    connectRoot()->execute(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(database));
    applySchema(database);
}

std::unique_ptr<db::Connection> freshDatabase(const QString& database)
{
    recreateDatabase(database);
    return connectRoot(database);
}

void resetPgmq(db::Connection& connection, const QString& rows)
{
    connection.execute(QStringLiteral("TRUNCATE pgmq"));
    if (!rows.isEmpty())
        connection.execute(QStringLiteral("INSERT INTO pgmq ") + rows);
}

QVariant scalar(db::Connection& connection, const QString& sql)
{
    db::Query q(connection);
    q.setObjectName(QStringLiteral("scalar"));
    q.setSql(sql);
    q.open();
    // No rows gives a null QVariant.
    if (q.rowCount() == 0)
        return {};
    return q.value(0, 0);
}

QString errorMismatch(const QString& actual, const QString& expected, ErrorMatch how)
{
    bool matches = false;
    QString rule;
    switch (how) {
    case ErrorMatch::Whole:
        matches = actual == expected;
        rule = QStringLiteral("expected");
        break;
    case ErrorMatch::Start:
        matches = actual.startsWith(expected);
        rule = QStringLiteral("expected to begin with");
        break;
    case ErrorMatch::Part:
        matches = actual.contains(expected);
        rule = QStringLiteral("expected to contain");
        break;
    }
    // An empty string means a match; the DB_EXPECT_ERROR macros fail only on a non-empty one.
    if (matches)
        return {};
    return QStringLiteral("failed with \"%1\", %2 \"%3\"").arg(actual, rule, expected);
}

QString kindName(AppError::Kind kind)
{
    switch (kind) {
    case AppError::Kind::Other:
        return QStringLiteral("Other");
    case AppError::Kind::BadSetting:
        return QStringLiteral("BadSetting");
    case AppError::Kind::CannotConnect:
        return QStringLiteral("CannotConnect");
    case AppError::Kind::ConnectionLost:
        return QStringLiteral("ConnectionLost");
    case AppError::Kind::ChangedByOtherUser:
        return QStringLiteral("ChangedByOtherUser");
    case AppError::Kind::RowDeleted:
        return QStringLiteral("RowDeleted");
    case AppError::Kind::Declined:
        return QStringLiteral("Declined");
    case AppError::Kind::WriteConflict:
        return QStringLiteral("WriteConflict");
    case AppError::Kind::BadValue:
        return QStringLiteral("BadValue");
    case AppError::Kind::RefusedByServer:
        return QStringLiteral("RefusedByServer");
    case AppError::Kind::Closed:
        return QStringLiteral("Closed");
    case AppError::Kind::NotFound:
        return QStringLiteral("NotFound");
    case AppError::Kind::Cancelled:
        return QStringLiteral("Cancelled");
    }
    // A value outside the listed kinds is shown by its number.
    return QStringLiteral("kind %1").arg(static_cast<int>(kind));
}

QString kindMismatch(const AppError& actual, AppError::Kind expected)
{
    if (actual.kind() == expected)
        return {};
    return QStringLiteral("failed as %1 (\"%2\"), expected %3")
        .arg(kindName(actual.kind()), actual.text(), kindName(expected));
}

} // namespace testdb
