#pragma once

#include "core/AppError.h"
#include "db/Connection.h"

#include <QString>
#include <QStringList>
#include <QTest>
#include <memory>
#include <optional>

// Fails the test with the data layer's own text when a statement throws.
#define DB_TRY(expr)                                                                                         \
    do {                                                                                                     \
        try {                                                                                                \
            static_cast<void>(expr);                                                                         \
        } catch (const AppError& e_) {                                                                       \
            QFAIL(qPrintable(QStringLiteral("%1 failed: %2").arg(QStringLiteral(#expr), e_.text())));        \
        }                                                                                                    \
    } while (false)

// Fails the test unless `expr` fails with the data layer's error, and that error's text is
// exactly `text` (DB_EXPECT_ERROR), begins with `text` (…_STARTING, for a text that ends in
// the server's own words) or holds it (…_CONTAINING).
#define DB_EXPECT_ERROR(expr, text) DB_EXPECT_ERROR_MATCHING(expr, #expr, text, testdb::ErrorMatch::Whole)
#define DB_EXPECT_ERROR_STARTING(expr, text)                                                                 \
    DB_EXPECT_ERROR_MATCHING(expr, #expr, text, testdb::ErrorMatch::Start)
#define DB_EXPECT_ERROR_CONTAINING(expr, text)                                                               \
    DB_EXPECT_ERROR_MATCHING(expr, #expr, text, testdb::ErrorMatch::Part)

// Fails the test unless `expr` fails with the data layer's error of kind `kind` (an
// AppError::Kind): how a test tells which failure happened, the text being the user's.
#define DB_EXPECT_ERROR_KIND(expr, kind)                                                                     \
    do {                                                                                                     \
        QString mismatch_ = QStringLiteral("%1 did not fail; expected kind %2")                              \
                                .arg(QStringLiteral(#expr), testdb::kindName(kind));                         \
        try {                                                                                                \
            static_cast<void>(expr);                                                                         \
        } catch (const AppError& e_) {                                                                       \
            mismatch_ = testdb::kindMismatch(e_, kind);                                                      \
        }                                                                                                    \
        if (!mismatch_.isEmpty())                                                                            \
            QFAIL(qPrintable(mismatch_));                                                                    \
    } while (false)

// `source` is the expression as written, for the message: `expr` reaches here expanded.
#define DB_EXPECT_ERROR_MATCHING(expr, source, wanted, how)                                                  \
    do {                                                                                                     \
        const QString expected_ = (wanted);                                                                  \
        QString mismatch_ =                                                                                  \
            QStringLiteral("%1 did not fail; expected: %2").arg(QStringLiteral(source), expected_);          \
        try {                                                                                                \
            static_cast<void>(expr);                                                                         \
        } catch (const AppError& e_) {                                                                       \
            mismatch_ = testdb::errorMismatch(e_.text(), expected_, how);                                    \
        }                                                                                                    \
        if (!mismatch_.isEmpty())                                                                            \
            QFAIL(qPrintable(mismatch_));                                                                    \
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

// The administrator's command of the source tree, tools/banco/tramelia-banco.
QString schemaCommand();

// Applies the schema's steps (sql/) that `database` lacks, creating it when missing, the way
// the run scripts do: through `tramelia-banco esquema`, reaching the server with
// `connection`, the command's options (by default root of the private server, through its
// option file). Throws an AppError with what the command said when it fails.
void applySchema(const QString& database, const QStringList& connection = {});

// Drops and creates `database` with the program's table in it, every step of the schema
// applied by applySchema.
void recreateDatabase(const QString& database);

enum class ErrorMatch
{
    Whole,
    Start,
    Part
};
// Empty when `actual` matches `expected` as `how` asks; otherwise both texts, to show.
QString errorMismatch(const QString& actual, const QString& expected, ErrorMatch how);

QString kindName(AppError::Kind kind);
// Empty when `actual` is of kind `expected`; otherwise both kinds and the text, to show.
QString kindMismatch(const AppError& actual, AppError::Kind expected);

// The AppError that `f` throws; none when it returns.
template <typename F> std::optional<AppError> errorOf(F&& f)
{
    try {
        f();
    } catch (const AppError& e) {
        return e;
    }
    return std::nullopt;
}

// Drops and creates `database` as recreateDatabase does, and connects to it as root: the
// start of a suite that works on the table.
std::unique_ptr<db::Connection> freshDatabase(const QString& database);

// Empties pgmq and stores `rows`, given as the column list and the VALUES of one INSERT:
// "(tx_aps, dt_inicio, dt_termino) VALUES ('A','2024-01-01','2024-01-31'), (...)". With no
// rows the table is left empty. The start of each test of such a suite.
void resetPgmq(db::Connection& connection, const QString& rows = {});

// One value from a statement run as root (first column of the first row; null when none).
QVariant scalar(db::Connection& connection, const QString& sql);

} // namespace testdb
