/*
 * Tests an integer edit and a combo box bound through a DataSource to two fields of a live query
 * on a test database. initTestCase creates a fresh database. init refills pgmq with row A ('C',
 * 10) and row B (NULL, NULL) and clears the scripted prompter. Each test then calls bind to open
 * the query and build a new window, and cleanup destroys the window, data source and query in that
 * order, so the widgets go before what they are bound to. The checks cover input filtering, when a
 * keystroke puts the row into edit mode, following row moves, cancel and close, and errors
 * reported through the prompter.
 */
#include "db/DataSource.h"
#include "db/Query.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestDb.h"
#include "widgets/DbComboBox.h"
#include "widgets/DbIntegerEdit.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using Call = ScriptedPrompter::Call;
using Kind = ScriptedPrompter::Kind;
using State = db::Query::State;

namespace {

// Types `text` key by key as a keyboard sends it, characters beyond ASCII included.
void typeText(QWidget* widget, const QString& text)
{
    // ASCII characters go through keyClick. Any other character is sent as a key event with
    // Qt::Key_unknown carrying the character as its text, so the widget receives it as typed text.
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

} // namespace

// The bound edit and combo over a real query on the real server: what they show, what
// they let through, and how they start editing the current row.
class TestDbControls : public QObject
{
    Q_OBJECT

    const QString m_db = QStringLiteral("tst_dbcontrols");
    // The connection lives for the whole test case, while the query, data source and window are
    // built by each bind and reset in cleanup.
    std::unique_ptr<db::Connection> m_conn;
    std::unique_ptr<db::Query> m_query;
    std::unique_ptr<db::DataSource> m_source;
    // A member, so it outlives every window built with it; each test checks the calls it recorded,
    // which init clears.
    ScriptedPrompter m_prompter;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window, so these dangle after cleanup until the next bind sets them again.
    DbIntegerEdit* m_edit = nullptr;
    DbComboBox* m_combo = nullptr;

    // Opens the query with `where` (closed when empty) and binds a fresh window to it.
    void bind(const QString& where)
    {
        m_query = std::make_unique<db::Query>(*m_conn);
        m_query->setObjectName(QStringLiteral("tblPgmq"));
        // An empty `where` leaves the query without SQL and unopened, which gives the Inactive
        // state in the "closed query" row.
        if (!where.isEmpty()) {
            // Ordering by tx_aps puts A at row 0 and B at row 1, which followsCurrentRowAndCancel
            // relies on when it calls moveTo(1).
            m_query->setSql(QStringLiteral("select * from pgmq where %1 order by tx_aps").arg(where));
            DB_TRY(m_query->open());
        }
        m_source = std::make_unique<db::DataSource>(*m_query);
        m_window = std::make_unique<QWidget>();
        m_edit = new DbIntegerEdit(m_prompter, m_window.get());
        m_combo = new DbComboBox(m_prompter, m_window.get());
        auto* layout = new QVBoxLayout(m_window.get());
        layout->addWidget(m_edit);
        layout->addWidget(m_combo);
        // Each pair maps a shown text to the stored code, so 'C' in the row shows "Coletando" and
        // choosing "Ajustar" stores "A".
        m_combo->setItems({{QStringLiteral("Encerrado"), QStringLiteral("E")},
                           {QStringLiteral("Coletando"), QStringLiteral("C")},
                           {QStringLiteral("Ajustar"), QStringLiteral("A")}});
        m_edit->setDataSource(m_source.get(), QStringLiteral("nr_assinantes"));
        m_combo->setDataSource(m_source.get(), QStringLiteral("tp_situacao"));
        m_window->show();
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    }

    // Reads straight from the database through the connection rather than the query's row, showing
    // what has actually been stored.
    QVariant server(const QString& sql) { return testdb::scalar(*m_conn, sql); }

private slots:
    void initTestCase() { DB_TRY(m_conn = testdb::freshDatabase(m_db)); }

    void init()
    {
        DB_TRY(testdb::resetPgmq(*m_conn,
                                 QStringLiteral("(tx_aps, dt_inicio, dt_termino, tp_situacao, nr_assinantes) "
                                                "VALUES ('A','2024-01-01','2024-01-31','C',10),"
                                                "('B','2024-01-01','2024-01-31',NULL,NULL)")));
        m_prompter.clear();
    }

    void cleanup()
    {
        m_window.reset();
        m_source.reset();
        m_query.reset();
    }

    void filtersTypedAndPastedText_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("value");
        // Whether the box said that it refused something, so that what is left is never
        // taken silently for what was typed.
        QTest::addColumn<bool>("refused");

        const QVariant null;
        // The value row A holds, expected back whenever nothing is taken.
        const QVariant ten = 10LL;
        // Each input replaces the box's "10"; "\b" is the Backspace key.
        // clang-format off
        QTest::newRow("digits")              << "123"          << false << "123"          << QVariant(123LL)         << false;
        QTest::newRow("negative")            << "-45"          << false << "-45"          << QVariant(-45LL)         << false;
        // Typed characters that are not allowed are dropped one by one and the rest kept, with
        // inputRefused raised: "4-5" becomes "45", and in "--7" only the leading minus survives.
        QTest::newRow("minus inside")        << "4-5"          << false << "45"           << QVariant(45LL)          << true;
        QTest::newRow("two minus signs")     << "--7"          << false << "-7"           << QVariant(-7LL)          << true;
        QTest::newRow("plus sign")           << "+8"           << false << "8"            << QVariant(8LL)           << true;
        QTest::newRow("blanks")              << " 1 2 "        << false << "12"           << QVariant(12LL)          << true;
        QTest::newRow("decimal point")       << "1.5"          << false << "15"           << QVariant(15LL)          << true;
        QTest::newRow("decimal comma")       << "1,5"          << false << "15"           << QVariant(15LL)          << true;
        QTest::newRow("letters only")        << "abc"          << false << "10"           << ten                     << true;
        QTest::newRow("other script digit")  << "\u0663"       << false << "10"           << ten                     << true;
        // A lone minus is kept as text without a refusal, but the field becomes NULL because no
        // number is formed yet.
        QTest::newRow("lone minus")          << "-"            << false << "-"            << null                    << false;
        QTest::newRow("emptied")             << "\b"           << false << ""             << null                    << false;
        QTest::newRow("largest INT")         << "2147483647"   << false << "2147483647"   << QVariant(2147483647LL)  << false;
        // Typing stops at the INT range: after "999999999" the tenth 9 would exceed 2147483647 and
        // is refused, as is the eleventh. In "2147483648" only the final 8 is refused, leaving
        // "214748364".
        QTest::newRow("beyond INT")          << "99999999999"  << false << "999999999"    << QVariant(999999999LL)   << true;
        QTest::newRow("just beyond INT")     << "2147483648"   << false << "214748364"    << QVariant(214748364LL)   << true;
        QTest::newRow("smallest INT")        << "-2147483648"  << false << "-2147483648"  << QVariant(-2147483648LL) << false;
        QTest::newRow("below INT")           << "-2147483649"  << false << "-214748364"   << QVariant(-214748364LL)  << true;
        // A paste is taken whole or not at all: if anything in it is refused or out of range, the
        // box keeps "10". Surrounding blanks, tabs and line endings are trimmed, but inner blanks
        // and separators are not.
        QTest::newRow("pasted beyond INT")   << "99999999999"  << true  << "10"           << ten                     << true;
        QTest::newRow("pasted just beyond")  << "2147483648"   << true  << "10"           << ten                     << true;
        QTest::newRow("pasted digits")       << "123"          << true  << "123"          << QVariant(123LL)         << false;
        QTest::newRow("pasted negative")     << "-42"          << true  << "-42"          << QVariant(-42LL)         << false;
        QTest::newRow("pasted with letter")  << "12a"          << true  << "10"           << ten                     << true;
        QTest::newRow("pasted blanks around")<< " 42 "         << true  << "42"           << QVariant(42LL)          << false;
        QTest::newRow("pasted tab, newline") << "\t42\r\n"     << true  << "42"           << QVariant(42LL)          << false;
        QTest::newRow("pasted inner blank")  << "4 2"          << true  << "10"           << ten                     << true;
        QTest::newRow("pasted thousands")    << "1.000"        << true  << "10"           << ten                     << true;
        QTest::newRow("pasted blanks only")  << "   "          << true  << "10"           << ten                     << true;
        // clang-format on
    }

    void filtersTypedAndPastedText()
    {
        QFETCH(QString, input);
        QFETCH(bool, pasted);
        QFETCH(QString, text);
        QFETCH(QVariant, value);
        QFETCH(bool, refused);

        bind(QStringLiteral("tx_aps = 'A'"));
        QCOMPARE(m_edit->text(), QStringLiteral("10"));
        QSignalSpy refusals(m_edit, &DbIntegerEdit::inputRefused);
        m_edit->setFocus();
        // Everything is selected, so the first typed character or the paste replaces "10".
        m_edit->selectAll();
        if (pasted) {
            QGuiApplication::clipboard()->setText(input);
            // Ctrl+V goes through the key event, so the widget's own paste handling runs.
            QTest::keyClick(m_edit, Qt::Key_V, Qt::ControlModifier);
        } else {
            typeText(m_edit, input);
        }

        QCOMPARE(m_edit->text(), text);
        QCOMPARE(m_query->fieldValue(QStringLiteral("nr_assinantes")), value);
        QCOMPARE(!refusals.isEmpty(), refused);
        // Nothing taken, nothing started: the row is only put into edit mode by a change.
        QCOMPARE(m_query->state(), text == QLatin1String("10") ? State::Browse : State::Edit);
        // Edits change only the query's current row, never the server, which still holds 10.
        QCOMPARE(server(QStringLiteral("select nr_assinantes from pgmq where tx_aps = 'A'")).toInt(), 10);
        QVERIFY(m_prompter.calls().isEmpty());
    }

    void startsEditOnlyWhenThereIsARow_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("text");
        QTest::addColumn<State>("state");
        // clang-format off
        QTest::newRow("current row")     << "tx_aps = 'A'" << "105" << State::Edit;
        QTest::newRow("NULL field")      << "tx_aps = 'B'" << "5"   << State::Edit;
        QTest::newRow("no rows")         << "1 = 0"        << ""    << State::Browse;
        QTest::newRow("closed query")    << ""             << ""    << State::Inactive;
        // clang-format on
    }

    void startsEditOnlyWhenThereIsARow()
    {
        QFETCH(QString, where);
        QFETCH(QString, text);
        QFETCH(State, state);

        bind(where);
        m_edit->setFocus();
        // Moves the cursor to the end without selecting, so the key appends rather than replaces.
        m_edit->end(false);
        QTest::keyClick(m_edit, Qt::Key_5);
        QCOMPARE(m_edit->text(), text);
        QCOMPARE(m_query->state(), state);

        // The combo takes a choice on the same terms.
        m_combo->setFocus();
        // The key picks the item whose text starts with A; with no row the combo keeps no current
        // text.
        QTest::keyClick(m_combo, Qt::Key_A);
        QCOMPARE(m_combo->currentText(), state == State::Edit ? QStringLiteral("Ajustar") : QString());
        QCOMPARE(m_query->state(), state);
        if (state == State::Edit) {
            QCOMPARE(m_query->fieldValue(QStringLiteral("tp_situacao")).toString(), QStringLiteral("A"));
            QCOMPARE(m_query->fieldValue(QStringLiteral("nr_assinantes")).toString(), text);
        }
        QVERIFY(m_prompter.calls().isEmpty());
    }

    void followsCurrentRowAndCancel()
    {
        bind(QStringLiteral("1 = 1"));
        QCOMPARE(m_edit->text(), QStringLiteral("10"));
        QCOMPARE(m_combo->currentText(), QStringLiteral("Coletando"));

        m_edit->setFocus();
        m_edit->selectAll();
        QTest::keyClicks(m_edit, QStringLiteral("77"));
        m_combo->setFocus();
        QTest::keyClick(m_combo, Qt::Key_E);
        // Typing into one control leaves what another shows.
        QCOMPARE(m_edit->text(), QStringLiteral("77"));
        QCOMPARE(m_combo->currentText(), QStringLiteral("Encerrado"));

        // Cancel drops both edits, and both controls show row A's stored values again.
        m_query->cancel();
        QCOMPARE(m_edit->text(), QStringLiteral("10"));
        QCOMPARE(m_combo->currentText(), QStringLiteral("Coletando"));

        // On row B both fields are NULL: the edit shows empty text and the combo has no current
        // item.
        DB_TRY(m_query->moveTo(1));
        QCOMPARE(m_edit->text(), QString());
        QCOMPARE(m_combo->currentIndex(), -1);

        // With the query closed there is no row, so both controls stay empty.
        m_query->close();
        QCOMPARE(m_edit->text(), QString());
        QCOMPARE(m_combo->currentIndex(), -1);
    }

    void failedWriteGoesToErrorBox()
    {
        bind(QStringLiteral("tx_aps = 'A'"));
        // Rebinding to a field the query does not have makes the edit show empty text.
        m_edit->setDataSource(m_source.get(), QStringLiteral("nr_inexistente"));
        QCOMPARE(m_edit->text(), QString());
        m_edit->setFocus();
        QTest::keyClick(m_edit, Qt::Key_1);
        // The failed write is reported once through the prompter, prefixed with the query's object
        // name, and the key is not kept in the box.
        QCOMPARE(m_prompter.calls(),
                 QList<Call>(
                     {{Kind::ShowError, QStringLiteral("tblPgmq: Campo 'nr_inexistente' não encontrado.")}}));
        QCOMPARE(m_edit->text(), QString());
    }
};

QTEST_MAIN(TestDbControls)
#include "TestDbControls.moc"
