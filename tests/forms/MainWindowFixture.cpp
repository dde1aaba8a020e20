/*
 * Builds the shared setup for suites that drive the main window against a real server.
 * prepareDatabase must run first, since it sets m_server, which every later step uses.
 * resetRowsAndOpenMain then rewrites the pgmq rows and opens m_main with January 2024 selected.
 * openEditor reaches the modal editor through a zero-delay timer that fires inside the dialog's
 * own event loop. serverRows and serverValue read what the server holds, and gridColumn and
 * gridText read what the window shows.
 */
#include "tests/forms/MainWindowFixture.h"

#include "data/PanelData.h"
#include "forms/ufrmEditar.h"
#include "tests/support/Children.h"
#include "tests/support/TestDb.h"
#include "widgets/DateEdit.h"
#include "widgets/DbIntegerEdit.h"
#include "widgets/QueryTableModel.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using testui::child;

const QStringList countColumns = PanelData::countColumns();

void typeOver(QWidget* field, const QString& text)
{
    field->setFocus();
    // Ctrl+A selects the whole text, so the typed keys replace it instead of being added to it.
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
}

DbIntegerEdit* field(TfrmEditar& dialog, const QString& name)
{
    // Searches the dialog's children recursively and gives null when no child has that name.
    return dialog.findChild<DbIntegerEdit*>(name);
}

void MainWindowFixture::prepareDatabase()
{
    DB_TRY(m_server = testdb::freshDatabase(m_db));
}

void MainWindowFixture::resetRowsAndOpenMain()
{
    // Four rows fall in January 2024 and the February COLOMBO row lies outside it, so selecting
    // January shows four of the five.
    DB_TRY(testdb::resetPgmq(
        *m_server,
        QStringLiteral(
            "(tx_aps, dt_inicio, dt_termino, tp_situacao) VALUES "
            "('COLOMBO','2024-02-01','2024-02-29','C'),('CURITIBA','2024-01-01','2024-01-31','C'),"
            "('COLOMBO','2024-01-01','2024-01-31','C'),('APUCARANA','2024-01-01','2024-01-31','C'),"
            "('COLATINA','2024-01-01','2024-01-31','C')")));
    // A different value in every count of every row: a write to a wrong column shows.
    QStringList sets;
    // For example, the count at index 2 of the row with id 3 becomes 302. Every value stays
    // distinct while there are fewer than 100 count columns.
    for (int i = 0; i < countColumns.size(); ++i)
        sets << QStringLiteral("%1 = id * 100 + %2").arg(countColumns[i]).arg(i);
    DB_TRY(m_server->execute(QStringLiteral("UPDATE pgmq SET ") + sets.join(QLatin1Char(','))));
    // Clears calls left over from an earlier test, so they are not checked against this one.
    m_prompter.clear();
    DB_TRY(m_main = makeMain());
    // Four, because makeMain selects January 2024, which leaves out the February row.
    QCOMPARE(m_main->query().recordCount(), 4);
    // Cleared again so that each test sees only the prompts it causes, not those raised while the
    // window opened.
    m_prompter.clear();
}

std::unique_ptr<TfrmTramelia> MainWindowFixture::makeMain(bool select)
{
    auto w = std::make_unique<TfrmTramelia>(QDir::tempPath(), &m_prompter);
    db::Connection& c = w->connection();
    testdb::pointClientAtServer();
    c.setLibraryLocation(testdb::systemClientLibrary());
    c.setHostName(QStringLiteral("localhost"));
    c.setUser(QStringLiteral("root"));
    c.setPassword(testdb::rootPassword());
    c.setDatabase(m_db);
    // Each window gets its own connection, so two windows behave like two copies of the program.
    c.connect();
    // As the connection step does once connected.
    for (QPushButton* b : {child<QPushButton>(w, "btnAdicionar"), child<QPushButton>(w, "btnAtualizar"),
                           child<QPushButton>(w, "btnApagar"), child<QPushButton>(w, "btnPainel")})
        b->setEnabled(true);
    // Both dates are set before btnSelecionarClick, which selects the period they bound.
    if (select) {
        child<DateEdit>(w, "edtDataInicial")->setDate(QDate(2024, 1, 1));
        child<DateEdit>(w, "edtDataFinal")->setDate(QDate(2024, 1, 31));
        w->btnSelecionarClick();
    }
    return w;
}

bool MainWindowFixture::openEditor(TfrmTramelia& main, const std::function<void(TfrmEditar&)>& drive)
{
    bool ran = false;
    bool leftOpen = false;
    QTimer driver;
    driver.setSingleShot(true);
    connect(&driver, &QTimer::timeout, this, [&] {
        // QPointer becomes null if drive deletes the dialog, so the visibility check after drive
        // never touches a freed object.
        QPointer<TfrmEditar> d = qobject_cast<TfrmEditar*>(QApplication::activeModalWidget());
        if (!d)
            return;
        ran = true;
        drive(*d);
        if (d && d->isVisible()) {
            leftOpen = true;
            // Hiding a modal dialog ends its exec loop, so the mouseClick below returns.
            d->hide();
        }
    });
    // The zero-delay timeout fires only once the click below has opened the modal dialog and is
    // spinning its event loop.
    driver.start(0);
    QTest::mouseClick(child<QPushButton>(main, "Button1"), Qt::LeftButton);
    // QVERIFY returns void on failure, so it sits in a lambda inside this bool function.
    [&] { QVERIFY2(ran, "no modal editing dialog opened"); }();
    return leftOpen;
}

Rows MainWindowFixture::serverRows()
{
    db::Query q(*m_server);
    // Column order is id, tx_aps, dt_inicio, dt_termino, tp_situacao, then the count columns in
    // countColumns order.
    q.setSql(QStringLiteral("select id, tx_aps, dt_inicio, dt_termino, tp_situacao, %1 from pgmq order by id")
                 .arg(countColumns.join(QLatin1Char(','))));
    q.open();
    Rows rows;
    for (int r = 0; r < q.rowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < q.columns().size(); ++c)
            row << q.value(r, c);
        rows << row;
    }
    return rows;
}

QVariant MainWindowFixture::serverValue(const QString& area, const QString& column)
{
    // The date is part of the filter because COLOMBO has both a January row and a February row.
    return testdb::scalar(*m_server, QStringLiteral("select %1 from pgmq where tx_aps = '%2' and "
                                                    "dt_inicio = '2024-01-01'")
                                         .arg(column, area));
}

int MainWindowFixture::gridColumn(const QString& title) const
{
    for (int c = 0; c < child<QueryTableModel>(m_main, "grdModel")->columnCount(); ++c) {
        if (child<QueryTableModel>(m_main, "grdModel")->headerData(c, Qt::Horizontal).toString() == title)
            return c;
    }
    // Gives -1 when no header carries the title.
    return -1;
}

QString MainWindowFixture::gridText(int row, const QString& title) const
{
    return child<QueryTableModel>(m_main, "grdModel")->index(row, gridColumn(title)).data().toString();
}
