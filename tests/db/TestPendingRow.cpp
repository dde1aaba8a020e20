#include "db/PendingRow.h"

#include <QDate>
#include <QTest>

using db::PendingRow;

// Which columns of a row being changed or typed anew count as changed, and so are written.
// No server is needed.
class TestPendingRow : public QObject
{
    Q_OBJECT

    static QVector<QVariant> read()
    {
        return {QVariant(qlonglong(7)), QVariant(QStringLiteral("COLATINA")), QVariant(),
                QVariant(QDate(2024, 1, 1))};
    }

private slots:
    void anUpdateCountsWhatDiffersFromTheRowRead()
    {
        PendingRow row = PendingRow::update(read());
        QCOMPARE(row.operation(), PendingRow::Operation::Update);
        QVERIFY(!row.isModified());
        QCOMPARE(row.values(), read());

        row.set(1, QStringLiteral("COLOMBO"));
        row.set(2, qlonglong(0)); // a zero where the row held nothing is a change
        QCOMPARE(row.changedColumns(), (QList<int>{1, 2}));
        QCOMPARE(row.value(1), QVariant(QStringLiteral("COLOMBO")));
        QCOMPARE(row.read(), read());

        // Typed back to what was read: no change left to send.
        row.set(1, QStringLiteral("COLATINA"));
        row.set(2, QVariant());
        QVERIFY(!row.isModified());
        QVERIFY(row.changedColumns().isEmpty());
    }

    void anInsertCountsEveryColumnThatHoldsAValue()
    {
        PendingRow row = PendingRow::insert(4);
        QCOMPARE(row.operation(), PendingRow::Operation::Insert);
        QCOMPARE(row.read(), QVector<QVariant>(4));
        QVERIFY(!row.isModified());
        row.set(1, QStringLiteral(""));
        row.set(3, QDate(2024, 1, 1));
        QCOMPARE(row.changedColumns(), (QList<int>{1, 3}));
        // Emptied again: the server's default stands.
        row.set(3, QVariant());
        QCOMPARE(row.changedColumns(), (QList<int>{1}));
    }

    void aKeyTheServerChoseIsNoChange()
    {
        PendingRow row = PendingRow::insert(4);
        row.set(1, QStringLiteral("COLATINA"));
        row.fill(0, qlonglong(42));
        QCOMPARE(row.value(0), QVariant(qlonglong(42)));
        QCOMPARE(row.changedColumns(), (QList<int>{1}));
    }

    void nothingPendingAndStale()
    {
        const PendingRow none;
        QVERIFY(!none.isPending());
        QVERIFY(!none.isModified());
        QVERIFY(!none.isStale());

        PendingRow row = PendingRow::update(read());
        row.set(0, qlonglong(8));
        QVERIFY(!row.isStale());
        row.markStale();
        QVERIFY(row.isStale());
        // A new change of the row starts afresh.
        row = PendingRow::update(read());
        QVERIFY(!row.isStale());
    }

    void aServerValueBecomesTheValueRead()
    {
        PendingRow row = PendingRow::update(read());
        row.set(1, QStringLiteral("COLOMBO"));
        // Left alone here: the server's value is shown, and it is no change to send.
        row.takeServerValue(2, qlonglong(5));
        QCOMPARE(row.value(2), QVariant(qlonglong(5)));
        QCOMPARE(row.read()[2], QVariant(qlonglong(5)));
        QCOMPARE(row.changedColumns(), (QList<int>{1}));
        // Typed here: what was typed stays, checked against the server's value from now on.
        row.takeServerValue(1, QStringLiteral("CURITIBA"));
        QCOMPARE(row.value(1), QVariant(QStringLiteral("COLOMBO")));
        QCOMPARE(row.read()[1], QVariant(QStringLiteral("CURITIBA")));
        QCOMPARE(row.changedColumns(), (QList<int>{1}));
        QCOMPARE(row.movedColumns(), (QList<int>{1, 2}));
        row.acceptMoves();
        QVERIFY(row.movedColumns().isEmpty());
        QCOMPARE(row.changedColumns(), (QList<int>{1}));
    }
};

QTEST_GUILESS_MAIN(TestPendingRow)
#include "TestPendingRow.moc"
