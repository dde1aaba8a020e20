#include "core/LocaleDates.h"
#include "db/Query.h"
#include "tests/support/TestDb.h"
#include "widgets/QueryTableModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

const QString rowsOfJanuary =
    QStringLiteral("(tx_aps, dt_inicio, dt_termino, tp_situacao, nr_assinantes) VALUES "
                   "('APUCARANA','2024-01-01','2024-01-31','C',1200),"
                   "('COLATINA','2024-01-01','2024-01-31',NULL,NULL),"
                   "('COLOMBO','2024-01-01','2024-01-31','E',30)");

// A date as the grid shows it: day, month and year between the system's date separator.
QString date(int day, int month, int year)
{
    const QString separator = LocaleDates::separator(QLocale::system());
    return QDate(year, month, day).toString(QStringLiteral("dd'%1'MM'%1'yyyy").arg(separator));
}

} // namespace

// The grid's model over a real query on the real server, checked by Qt's model tester
// while the query goes through what the main window does with it: open, move, edit, add a
// row and drop it, refresh with another copy's rows, close.
class TestQueryTableModel : public QObject
{
    Q_OBJECT

    const QString m_db = QStringLiteral("tst_querytablemodel");
    std::unique_ptr<db::Connection> m_conn, m_other;
    std::unique_ptr<db::Query> m_query;
    std::unique_ptr<QueryTableModel> m_model;

    // Columns in an order of their own, one of them absent from the statement.
    static QList<QueryTableModel::ColumnSpec> columns()
    {
        const auto situation = [](const QVariant& v) {
            return v.isNull() ? QStringLiteral("(nenhuma)") : QStringLiteral("situação ") + v.toString();
        };
        return {{QStringLiteral("nr_assinantes"), QStringLiteral("Assinantes"), 8, false, {}},
                {QStringLiteral("TX_APS"), QStringLiteral("APS"), 20, true, {}},
                {QStringLiteral("dt_inicio"), QStringLiteral("Início"), 10, false, {}},
                {QStringLiteral("tp_situacao"), QStringLiteral("Situação"), 10, false, situation},
                {QStringLiteral("nr_99"), QStringLiteral("Ausente"), 5, false, {}}};
    }

    // What the grid shows, row by row.
    [[nodiscard]] QList<QStringList> shown() const
    {
        QList<QStringList> rows;
        for (int r = 0; r < m_model->rowCount(); ++r) {
            QStringList row;
            for (int c = 0; c < m_model->columnCount(); ++c)
                row << m_model->data(m_model->index(r, c)).toString();
            rows << row;
        }
        return rows;
    }
    [[nodiscard]] QString indicator(int row) const { return m_model->headerData(row, Qt::Vertical).toString(); }

private slots:
    void initTestCase()
    {
        DB_TRY(m_conn = testdb::freshDatabase(m_db));
        DB_TRY(m_other = testdb::connectRoot(m_db));
    }

    void init()
    {
        DB_TRY(testdb::resetPgmq(*m_conn, rowsOfJanuary));
        m_query = std::make_unique<db::Query>(*m_conn);
        m_query->setObjectName(QStringLiteral("tblPgmq"));
        m_query->setSql(QStringLiteral("select * from pgmq order by tx_aps"));
        m_model = std::make_unique<QueryTableModel>(*m_query, columns());
    }

    void cleanup()
    {
        m_model.reset();
        m_query.reset();
    }

    void followsTheQueryThroughItsLife()
    {
        QAbstractItemModelTester tester(m_model.get(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(m_model->rowCount(), 0);
        QCOMPARE(m_model->columnCount(), 5);

        DB_TRY(m_query->open());
        QCOMPARE(shown(), (QList<QStringList>{
                              {"1200", "APUCARANA", date(1, 1, 2024), "situação C", ""},
                              {"", "COLATINA", date(1, 1, 2024), "(nenhuma)", ""},
                              {"30", "COLOMBO", date(1, 1, 2024), "situação E", ""},
                          }));

        // Typing in the current row shows at once; cancelling shows the stored value again.
        DB_TRY(m_query->moveTo(1));
        DB_TRY(m_query->edit());
        DB_TRY(m_query->setFieldValue(QStringLiteral("nr_assinantes"), 75));
        QCOMPARE(shown().at(1).at(0), QStringLiteral("75"));
        m_query->cancel();
        QCOMPARE(shown().at(1).at(0), QString());
        DB_TRY(m_query->edit());
        DB_TRY(m_query->setFieldValue(QStringLiteral("nr_assinantes"), 80));
        DB_TRY(m_query->post());
        QCOMPARE(shown().at(1).at(0), QStringLiteral("80"));

        // A new row at the end, dropped, then one stored.
        DB_TRY(m_query->append());
        QCOMPARE(m_model->rowCount(), 4);
        QCOMPARE(shown().at(3), QStringList({"", "", "", "(nenhuma)", ""}));
        m_query->cancel();
        QCOMPARE(m_model->rowCount(), 3);
        DB_TRY(m_query->append());
        DB_TRY(m_query->setFieldValue(QStringLiteral("tx_aps"), QStringLiteral("CURITIBA")));
        DB_TRY(m_query->setFieldValue(QStringLiteral("dt_inicio"), QDate(2024, 1, 1)));
        DB_TRY(m_query->setFieldValue(QStringLiteral("dt_termino"), QDate(2024, 1, 31)));
        DB_TRY(m_query->post());
        QCOMPARE(shown().at(3), QStringList({"", "CURITIBA", date(1, 1, 2024), "(nenhuma)", ""}));

        // Another copy adds one row and removes another: a refresh shows the server's rows.
        DB_TRY(
            m_other->execute(QStringLiteral("INSERT INTO pgmq (tx_aps, dt_inicio, dt_termino, nr_assinantes) "
                                            "VALUES ('ARAPONGAS','2024-02-01','2024-02-29',5)")));
        DB_TRY(m_other->execute(QStringLiteral("DELETE FROM pgmq WHERE tx_aps = 'COLOMBO'")));
        DB_TRY(m_query->refresh());
        QCOMPARE(shown(), (QList<QStringList>{
                              {"1200", "APUCARANA", date(1, 1, 2024), "situação C", ""},
                              {"5", "ARAPONGAS", date(1, 2, 2024), "(nenhuma)", ""},
                              {"80", "COLATINA", date(1, 1, 2024), "(nenhuma)", ""},
                              {"", "CURITIBA", date(1, 1, 2024), "(nenhuma)", ""},
                          }));

        m_query->close();
        QCOMPARE(m_model->rowCount(), 0);
        DB_TRY(m_query->open());
        QCOMPARE(m_model->rowCount(), 4);
    }

    void headersTooltipsAndFlags()
    {
        DB_TRY(m_query->open());
        QStringList titles;
        for (int c = 0; c < m_model->columnCount(); ++c)
            titles << m_model->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(titles, QStringList({"Assinantes", "APS", "Início", "Situação", "Ausente"}));
        QVERIFY(!m_model->headerData(5, Qt::Horizontal).isValid());

        const QModelIndex situation = m_model->index(0, 3);
        QCOMPARE(m_model->data(situation, Qt::ToolTipRole).toString(), QStringLiteral("situação C"));
        QCOMPARE(m_model->data(situation, Qt::TextAlignmentRole).value<Qt::Alignment>(),
                 Qt::AlignLeft | Qt::AlignVCenter);
        QVERIFY(!m_model->data(situation, Qt::EditRole).isValid());
        // The grid edits nothing in place, not even in a column that is not read-only.
        for (int c = 0; c < m_model->columnCount(); ++c) {
            const Qt::ItemFlags flags = m_model->flags(m_model->index(0, c));
            QCOMPARE(flags, Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        }
        QVERIFY(!m_model->index(3, 0).isValid());
    }

    // The vertical header marks the current row, and whether it is being edited or is new;
    // every row whose mark changes is announced, so the view repaints the old one too.
    void rowIndicatorFollowsTheCurrentRow()
    {
        QAbstractItemModelTester tester(m_model.get(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        DB_TRY(m_query->open());
        QCOMPARE(QStringList({indicator(0), indicator(1), indicator(2)}), QStringList({"▶", "", ""}));

        QSignalSpy announced(m_model.get(), &QAbstractItemModel::headerDataChanged);
        const auto announcedRows = [&announced] {
            QList<int> rows;
            for (const QList<QVariant>& args : std::as_const(announced)) {
                if (args.at(0).value<Qt::Orientation>() == Qt::Vertical)
                    rows << args.at(1).toInt();
            }
            announced.clear();
            return rows;
        };
        DB_TRY(m_query->moveTo(2));
        QCOMPARE(QStringList({indicator(0), indicator(2)}), QStringList({"", "▶"}));
        QCOMPARE(announcedRows(), QList<int>({0, 2}));

        DB_TRY(m_query->edit());
        QCOMPARE(indicator(2), QStringLiteral("✎"));
        QVERIFY(announcedRows().contains(2));
        m_query->cancel();
        QCOMPARE(indicator(2), QStringLiteral("▶"));
        announcedRows();

        DB_TRY(m_query->append());
        QCOMPARE(QStringList({indicator(2), indicator(3)}), QStringList({"", "✱"}));
        m_query->cancel();
        QCOMPARE(m_model->rowCount(), 3);
        QCOMPARE(indicator(2), QStringLiteral("▶"));
        QVERIFY(announcedRows().contains(2));
    }
};

QTEST_GUILESS_MAIN(TestQueryTableModel)
#include "TestQueryTableModel.moc"
