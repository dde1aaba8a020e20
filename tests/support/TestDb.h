#pragma once

#include "core/AppError.h"
#include "db/Connection.h"

#include <QString>
#include <QTest>
#include <memory>

// Fails the test with the data layer's own text when a statement throws.
#define DB_TRY(expr)                                                                                         \
    do {                                                                                                     \
        try {                                                                                                \
            expr;                                                                                            \
        } catch (const AppError& e_) {                                                                       \
            QFAIL(qPrintable(QStringLiteral("%1 failed: %2").arg(QStringLiteral(#expr), e_.text())));        \
        }                                                                                                    \
    } while (false)

// Where the private server of the test run is, and ways to reach it. A test that needs the
// server fails hard when it is not there: it is never skipped.
namespace testdb {

QString serverDir();
QString socketPath();
int port();
QString rootPassword();
QString systemClientLibrary();

// Makes "localhost" (and an empty host) reach the private server's socket, and an empty
// port its TCP port, the same way the program is pointed at a server.
void pointClientAtServer();

// A connection as the server's root user to `database` (none when empty).
std::unique_ptr<db::Connection> connectRoot(const QString& database = {});

// Drops and creates `database` with the program's table in it, as sql/pgmq.sql defines it.
void recreateDatabase(const QString& database);

// One value from a statement run as root (first column of the first row; null when none).
QVariant scalar(db::Connection& connection, const QString& sql);

} // namespace testdb
