#include "data/PgmqCatalogue.h"
#include "db/Query.h"
#include "tests/support/TestDb.h"

#include <QTest>

namespace {

// What the server's type of a column starts with, for each kind the catalogue gives it.
QString typeOf(pgmq::Kind kind)
{
    switch (kind) {
    case pgmq::Kind::Key:
    case pgmq::Kind::Count:
        return QStringLiteral("int");
    case pgmq::Kind::Area:
        return QStringLiteral("varchar");
    case pgmq::Kind::Date:
        return QStringLiteral("date");
    case pgmq::Kind::Situation:
        return QStringLiteral("char(1)");
    case pgmq::Kind::Timestamp:
        return QStringLiteral("timestamp");
    }
    return {};
}

} // namespace

// The catalogue against the table the program's script makes on the real server.
class TestPgmqCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void catalogueIsTheTable();
};

void TestPgmqCatalogue::catalogueIsTheTable()
{
    std::unique_ptr<db::Connection> server;
    DB_TRY(server = testdb::freshDatabase(QStringLiteral("tst_catalogue")));
    db::Query columns(*server);
    columns.setObjectName(QStringLiteral("colunas"));
    columns.setSql(QStringLiteral("SHOW COLUMNS FROM pgmq"));
    DB_TRY(columns.open());

    QHash<QString, QString> table; // name, type
    for (columns.first(); !columns.atEnd(); columns.next())
        table.insert(columns.asText(QStringLiteral("Field")).toLower(),
                     columns.asText(QStringLiteral("Type")).toLower());
    QVERIFY(!table.isEmpty());

    for (const pgmq::Column& column : pgmq::columns) {
        const QString name(column.name);
        QVERIFY2(table.contains(name), qPrintable(name + QStringLiteral(" is not in the table")));
        const QString type = table.take(name);
        QVERIFY2(type.startsWith(typeOf(column.kind)), qPrintable(name + QStringLiteral(": ") + type));
        // An unsigned or wider count would not fit the edit dialog's range nor the figures.
        if (column.kind == pgmq::Kind::Count)
            QVERIFY2(!type.contains(QStringLiteral("unsigned")),
                     qPrintable(name + QStringLiteral(": ") + type));
    }
    QVERIFY2(table.isEmpty(),
             qPrintable(QStringLiteral("not in the catalogue: ") + table.keys().join(u", ")));
}

QTEST_MAIN(TestPgmqCatalogue)
#include "TestPgmqCatalogue.moc"
