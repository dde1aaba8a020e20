/*
 * Drives the PGMQ edit dialog (TfrmEditar) end to end from the main window that MainWindowFixture
 * builds, over a database server, with real mouse clicks and keystrokes. Before each case, init
 * resets the table rows and opens a main window, and cleanup closes it, so every case starts from
 * the same rows and the same current row. openEditor runs a body against the open dialog and
 * returns a flag that these tests expect to be true only where the body closed nothing. serverRows
 * and serverValue read what the server holds, and gridText reads what the main grid shows.
 * Messages go to a ScriptedPrompter, and each test checks the calls it recorded, most often
 * expecting none.
 */
#include "db/Query.h"
#include "forms/ufrmEditar.h"
#include "forms/ufrmTramelia.h"
#include "tests/forms/MainWindowFixture.h"
#include "tests/support/Children.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TestDb.h"
#include "widgets/DataGrid.h"
#include "widgets/DateEdit.h"
#include "widgets/DbComboBox.h"
#include "widgets/DbIntegerEdit.h"
#include "widgets/QueryTableModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using testui::child;

using Call = ScriptedPrompter::Call;
using Kind = ScriptedPrompter::Kind;
using State = db::Query::State;

namespace {

// OK raises this exact error when the query is neither editing nor inserting, which is the case
// when nothing was typed; okWithNothingTyped and closedWhileItsErrorBoxIsOpen compare against it.
const QString notEditing = QStringLiteral("tblPgmq: Arquivo não está em modo de edição ou inserção.");

} // namespace

// The editing dialog opened from the real main window, over the real server, driven with
// the mouse and keyboard.
class TestEditarDialog : public MainWindowFixture
{
    Q_OBJECT

public:
    TestEditarDialog() : MainWindowFixture(QStringLiteral("tst_editar")) {}

private slots:
    // The database is prepared once for the whole class; the per-case reset in init then restores
    // its rows before each case.
    void initTestCase() { prepareDatabase(); }
    // Runs before every test function and every data row, so an edit stored by one case never
    // reaches the next.
    void init() { resetRowsAndOpenMain(); }
    // Closes the main window after each case, including one that failed midway, so no dialog or
    // pending edit carries over.
    void cleanup() { closeMain(); }

    // How the history window and the conflict messages name a column: the dialog's label,
    // with its box's abbreviation where the label alone is ambiguous; for a column the dialog
    // does not edit, the grid's or the CSV's caption; the name only where none names it.
    void fieldCaptions_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("caption");
        QTest::newRow("dialog label") << "nr_assinantes" << "Assinantes";
        // "Prazo de 24h" is also a label in GroupBox5 and GroupBox6, so the caption takes the
        // abbreviation from its own box's title " 3 - ... (ICCo)".
        QTest::newRow("ambiguous label") << "nr_03_a" << "ICCo Prazo de 24h";
        QTest::newRow("grid only") << "nr_instalacoes" << "Instalações";
        // The lookup ignores letter case: upper-case NR_PRAZO still finds the caption Prazo.
        QTest::newRow("any letter case") << "NR_PRAZO" << "Prazo";
        QTest::newRow("area") << "tx_aps" << "A.P.S.";
        // No label, grid caption or CSV caption names nr_01, so the column name itself comes back.
        QTest::newRow("named by nothing") << "nr_01" << "nr_01";
    }
    void fieldCaptions()
    {
        QFETCH(QString, column);
        QFETCH(QString, caption);
        QCOMPARE(TfrmEditar::fieldCaption(column), caption);
    }

    void editsThirdRowOnly()
    {
        // Selecting a grid row must move the query's current row with it, because the dialog edits
        // whichever row the query stands on.
        child<DataGrid>(m_main, "grdSolicitacoes")->selectRow(2);
        QCOMPARE(m_main->query().currentRow(), 2);
        QCOMPARE(gridText(2, QStringLiteral("A.P.S.")), QStringLiteral("COLOMBO"));
        // The whole table is snapshot before editing and only COLOMBO's subscriber cell is changed
        // in the copy, so the final comparison also proves that no other row or column was
        // written.
        Rows expected = serverRows();
        const qsizetype colombo = 2; // third inserted: COLOMBO of January
        const qsizetype assinantes = 5;
        QCOMPARE(expected[colombo][1].toString(), QStringLiteral("COLOMBO"));
        expected[colombo][assinantes] = 123LL;

        const bool leftOpen = openEditor(*m_main, [&](TfrmEditar& d) {
            // The dialog is parented to the main window and modal, so the main window takes no
            // input while the dialog is up.
            QCOMPARE(d.parent(), m_main.get());
            QVERIFY(d.isModal());
            QCOMPARE(child<DbIntegerEdit>(d, "wwDBEdit1")->text(), QStringLiteral("300"));
            QCOMPARE(child<DbComboBox>(d, "edtSituacao")->currentText(), QStringLiteral("Coletando"));
            QCOMPARE(field(d, QStringLiteral("edtNr10C"))->text(), QStringLiteral("318"));
            typeOver(child<DbIntegerEdit>(d, "wwDBEdit1"), QStringLiteral("123"));
            // The grid follows the typing before anything is stored.
            QCOMPARE(gridText(2, QStringLiteral("Assinantes")), QStringLiteral("123"));
            // The server still holds 300 at this point: typing changes the query buffer and the
            // grid, and only OK stores the value.
            QCOMPARE(serverValue(QStringLiteral("COLOMBO"), QStringLiteral("nr_assinantes")).toInt(), 300);
            QTest::mouseClick(child<QPushButton>(d, "Button1"), Qt::LeftButton);
        });

        // OK closed the dialog, so the body left nothing open.
        QVERIFY(!leftOpen);
        QVERIFY(!frmEditar); // gone with its closing
        QCOMPARE(serverRows(), expected);
        QCOMPARE(m_main->query().state(), State::Browse);
        // After storing, the query is back in browse mode and still on the edited row.
        QCOMPARE(m_main->query().currentRow(), 2);
        QCOMPARE(gridText(2, QStringLiteral("Assinantes")), QStringLiteral("123"));
        // The neighbouring row keeps its own value, so the typed 123 went to row 2 only.
        QCOMPARE(gridText(1, QStringLiteral("Assinantes")), QStringLiteral("500"));
        // A successful store raises no message at all.
        QVERIFY(m_prompter.calls().isEmpty());
    }

    // Each row gives a box's object name, its column, the object name of its parent (frmEditar
    // means the dialog itself), its caption, and its geometry in the parent's coordinates.
    void eachFieldEditsItsColumn_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QRect>("geometry");
        // clang-format off
        QTest::newRow("nr_assinantes") << "wwDBEdit1" << "nr_assinantes" << "frmEditar" << "Assinantes"            << QRect( 24, 32,  73, 21);
        QTest::newRow("nr_02_a")       << "edtNr02A"  << "nr_02_a"       << "GroupBox2" << "no Prazo"              << QRect( 24, 40,  73, 21);
        QTest::newRow("nr_02_b")       << "edtNr02B"  << "nr_02_b"       << "GroupBox2" << "Fora do Prazo"         << QRect(112, 40,  73, 21);
        QTest::newRow("nr_03_a")       << "edtNr03A"  << "nr_03_a"       << "GroupBox1" << "Prazo de 24h"          << QRect( 16, 40,  81, 21);
        QTest::newRow("nr_03_b")       << "edtNr03B"  << "nr_03_b"       << "GroupBox1" << "Entre 24h e 48h"       << QRect(104, 40,  81, 21);
        QTest::newRow("nr_03_c")       << "edtNr03C"  << "nr_03_c"       << "GroupBox1" << "Acima de 48h"          << QRect(192, 40,  81, 21);
        QTest::newRow("nr_04_a")       << "edtNr04A"  << "nr_04_a"       << "GroupBox3" << "Prazo de 7 dias"       << QRect( 16, 40,  81, 21);
        QTest::newRow("nr_04_b")       << "edtNr04B"  << "nr_04_b"       << "GroupBox3" << "Entre 7 e 10 dias"     << QRect(104, 40,  81, 21);
        QTest::newRow("nr_04_c")       << "edtNr04C"  << "nr_04_c"       << "GroupBox3" << "Acima de 10 dias"      << QRect(192, 40,  81, 21);
        QTest::newRow("nr_05_a")       << "edtNr05A"  << "nr_05_a"       << "GroupBox4" << "até 20 minutos"        << QRect( 24, 40,  73, 21);
        QTest::newRow("nr_05_b")       << "edtNr05B"  << "nr_05_b"       << "GroupBox4" << "mais de 20 min"        << QRect(112, 40,  73, 21);
        QTest::newRow("nr_08_a")       << "edtNr08A"  << "nr_08_a"       << "GroupBox7" << "Reclamações Recebidas" << QRect( 46, 42, 121, 21);
        QTest::newRow("nr_09_a")       << "edtNr09A"  << "nr_09_a"       << "GroupBox5" << "Prazo de 24h"          << QRect( 16, 40,  81, 21);
        QTest::newRow("nr_09_b")       << "edtNr09B"  << "nr_09_b"       << "GroupBox5" << "Entre 24h e 48h"       << QRect(104, 40,  81, 21);
        QTest::newRow("nr_09_c")       << "edtNr09C"  << "nr_09_c"       << "GroupBox5" << "Acima de 48h"          << QRect(192, 40,  81, 21);
        QTest::newRow("nr_10_a")       << "edtNr10A"  << "nr_10_a"       << "GroupBox6" << "Prazo de 24h"          << QRect( 16, 40,  81, 21);
        QTest::newRow("nr_10_b")       << "edtNr10B"  << "nr_10_b"       << "GroupBox6" << "Entre 24h e 48h"       << QRect(104, 40,  81, 21);
        QTest::newRow("nr_10_c")       << "edtNr10C"  << "nr_10_c"       << "GroupBox6" << "Acima de 48h"          << QRect(192, 40,  81, 21);
        // clang-format on
    }

    void eachFieldEditsItsColumn()
    {
        QFETCH(QString, name);
        QFETCH(QString, column);
        QFETCH(QString, box);
        QFETCH(QString, label);
        QFETCH(QRect, geometry);

        Rows expected = serverRows();
        const qsizetype apucarana = 3;
        // Count columns start at index 5 of each server row, where nr_assinantes sits in
        // editsThirdRowOnly, and follow the order of countColumns. Row 3 is APUCARANA, the row
        // that is current when no grid row is selected.
        expected[apucarana][5 + countColumns.indexOf(column)] = -4321LL; // negative counts are taken
        // No grid row is selected here, so the dialog edits the main window's default current row,
        // APUCARANA.
        openEditor(*m_main, [&](TfrmEditar& d) {
            DbIntegerEdit* edit = field(d, name);
            QVERIFY(edit);
            QCOMPARE(edit->parent()->objectName(), box);
            QCOMPARE(edit->geometry(), geometry);
            // Its caption stands 16 pixels above it, at the same left.
            auto* caption =
                qobject_cast<QLabel*>(edit->parentWidget()->childAt(geometry.topLeft() - QPoint(0, 14)));
            QVERIFY(caption);
            QCOMPARE(caption->text(), label);
            QCOMPARE(caption->pos(), geometry.topLeft() - QPoint(0, 16));
            // The label is the box's buddy, so the label's shortcut moves focus into this box.
            QCOMPARE(caption->buddy(), edit);

            // A negative value exercises the sign; the expected row holds it unchanged.
            typeOver(edit, QStringLiteral("-4321"));
            QTest::mouseClick(child<QPushButton>(d, "Button1"), Qt::LeftButton);
        });
        QCOMPARE(serverRows(), expected);
        QVERIFY(m_prompter.calls().isEmpty());
    }

    // A number beyond the column is refused at the keystroke that makes it, and the dialog
    // says so: the user sees that the box holds something else than was typed.
    void refusedKeystrokeIsSaid()
    {
        child<DataGrid>(m_main, "grdSolicitacoes")->selectRow(2); // COLOMBO
        const bool leftOpen = openEditor(*m_main, [&](TfrmEditar& d) {
            auto* aviso = child<QLabel>(d, "lblAviso");
            // Nothing has been refused yet, so the warning is empty.
            QCOMPARE(aviso->text(), QString());
            auto* assinantes = child<DbIntegerEdit>(d, "wwDBEdit1");
            typeOver(assinantes, QStringLiteral("2147483648"));
            // "2147483648" is one more than the largest value the message allows, so the last
            // keystroke, 8, is refused and the box keeps the nine digits typed before it.
            QCOMPARE(assinantes->text(), QStringLiteral("214748364"));
            QCOMPARE(aviso->text(),
                     QStringLiteral("Assinantes: só números inteiros de -2147483648 a 2147483647."));
            QVERIFY(aviso->isVisible());
            // Inside the dialog, clear of every box and of the buttons.
            QVERIFY(d.rect().contains(aviso->geometry()));
            // Only direct children are checked: group boxes, buttons and labels placed on the
            // dialog. The count boxes inside a group box are covered through their group box's
            // geometry.
            for (auto* w : d.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (w != aviso)
                    QVERIFY2(!w->geometry().intersects(aviso->geometry()), qPrintable(w->objectName()));
            }
            // The next change that is taken puts the message away.
            QTest::keyClick(assinantes, Qt::Key_Backspace);
            // Backspace leaves "21474836", which is accepted, so the warning clears.
            QCOMPARE(aviso->text(), QString());

            // A letter in a box of a group names that box's field.
            typeOver(field(d, QStringLiteral("edtNr03B")), QStringLiteral("7x"));
            QCOMPARE(aviso->text(),
                     QStringLiteral("Entre 24h e 48h: só números inteiros de -2147483648 a 2147483647."));

            // A number pasted with blanks around it, as copied from elsewhere, is taken.
            field(d, QStringLiteral("edtNr02A"))->setFocus();
            field(d, QStringLiteral("edtNr02A"))->selectAll();
            QGuiApplication::clipboard()->setText(QStringLiteral(" 42 "));
            QTest::keyClick(field(d, QStringLiteral("edtNr02A")), Qt::Key_V, Qt::ControlModifier);
            // The blanks around the pasted number are dropped and only the digits are kept.
            QCOMPARE(field(d, QStringLiteral("edtNr02A"))->text(), QStringLiteral("42"));
            QTest::mouseClick(child<QPushButton>(d, "Button1"), Qt::LeftButton);
        });
        QVERIFY(!leftOpen);
        // The Backspace above left 21474836, and OK stored that value.
        QCOMPARE(serverValue(QStringLiteral("COLOMBO"), QStringLiteral("nr_assinantes")).toLongLong(),
                 21474836LL);
        // Only the 7 of "7x" was taken.
        QCOMPARE(serverValue(QStringLiteral("COLOMBO"), QStringLiteral("nr_03_b")).toLongLong(), 7LL);
        QCOMPARE(serverValue(QStringLiteral("COLOMBO"), QStringLiteral("nr_02_a")).toLongLong(), 42LL);
        QVERIFY(m_prompter.calls().isEmpty());
    }

    void windowAndBoxes()
    {
        openEditor(*m_main, [&](TfrmEditar& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Editar Relatório PGMQ"));
            QCOMPARE(d.size(), QSize(551, 442));
            // The minimum and maximum sizes differ, so the user can resize the window.
            QVERIFY(d.minimumSize() != d.maximumSize()); // resizable
            // Each entry is a box, its exact title (including the leading and trailing spaces),
            // and its geometry on the dialog.
            const QList<std::tuple<QGroupBox*, QString, QRect>> boxes = {
                {child<QGroupBox>(d, "GroupBox2"),
                 QStringLiteral(" 2 - Índice de Instalação de Serviço (IIS)"),
                 {24, 72, 209, 81}},
                {child<QGroupBox>(d, "GroupBox1"),
                 QStringLiteral(" 3 - Índice de Cessação de Cobrança (ICCo)"),
                 {240, 72, 289, 81}},
                {child<QGroupBox>(d, "GroupBox3"),
                 QStringLiteral(" 4 - Índice de Correspondências Recebidas (ICR) "),
                 {24, 160, 289, 81}},
                {child<QGroupBox>(d, "GroupBox4"),
                 QStringLiteral(" 5 - Índice de Atendimento Pessoal "),
                 {320, 160, 209, 81}},
                {child<QGroupBox>(d, "GroupBox7"),
                 QStringLiteral(" 8 - Índice Erro Cobrança (IREDC) "),
                 {24, 248, 209, 81}},
                {child<QGroupBox>(d, "GroupBox5"),
                 QStringLiteral(" 9 - Índice de Interrupções Solucionadas (IITS) "),
                 {240, 248, 289, 81}},
                {child<QGroupBox>(d, "GroupBox6"),
                 QStringLiteral(" 10 - Índice de Solicitações de Reparos Atendidas (ISRA)  "),
                 {24, 336, 289, 81}},
            };
            for (const auto& [box, caption, geometry] : boxes) {
                QVERIFY(box);
                QCOMPARE(box->title(), caption);
                QCOMPARE(box->geometry(), geometry);
            }
            QCOMPARE(child<QLabel>(d, "Label2")->text(), QStringLiteral("Situação"));
            QCOMPARE(child<QLabel>(d, "Label2")->pos(), QPoint(110, 16));
            QCOMPARE(child<DbComboBox>(d, "edtSituacao")->geometry(), QRect(109, 32, 76, 21));
            // The situation combo is not editable, so only its three listed choices can be picked.
            QVERIFY(!child<DbComboBox>(d, "edtSituacao")->isEditable());
            QCOMPARE(child<QPushButton>(d, "Button1")->text(), QStringLiteral("OK"));
            QCOMPARE(child<QPushButton>(d, "Button1")->geometry(), QRect(376, 392, 75, 25));
            QCOMPARE(child<QPushButton>(d, "Button2")->text(), QStringLiteral("Cancelar"));
            QCOMPARE(child<QPushButton>(d, "Button2")->geometry(), QRect(456, 392, 75, 25));
            // Cancelar closes the dialog; nothing was typed, so nothing changes.
            QTest::mouseClick(child<QPushButton>(d, "Button2"), Qt::LeftButton);
        });
    }

    void tabOrder()
    {
        // Focus starts on OK when the dialog becomes active. After btnHistorico, Tab wraps back to
        // OK, which is why Button1 appears at both ends. edtNr08A comes after group 10 even though
        // its box sits beside group 9's box on screen.
        const QStringList expected = {"Button1",  "Button2",  "wwDBEdit1", "edtSituacao", "edtNr02A",
                                      "edtNr02B", "edtNr03A", "edtNr03B",  "edtNr03C",    "edtNr04A",
                                      "edtNr04B", "edtNr04C", "edtNr05A",  "edtNr05B",    "edtNr09A",
                                      "edtNr09B", "edtNr09C", "edtNr10A",  "edtNr10B",    "edtNr10C",
                                      "edtNr08A", "btnHistorico", "Button1"};
        QStringList visited;
        openEditor(*m_main, [&](TfrmEditar& d) {
            // Keystrokes go to the focus widget, which is inside the dialog only once the dialog
            // is the active window.
            QVERIFY(QTest::qWaitForWindowActive(&d));
            // There are 23 entries: the first is read without a key, then each of the other 22
            // takes one Tab.
            for (int i = 0; i < expected.size(); ++i) {
                if (i > 0)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                visited << QApplication::focusWidget()->objectName();
            }
            QTest::mouseClick(child<QPushButton>(d, "Button2"), Qt::LeftButton);
        });
        QCOMPARE(visited, expected);
    }

    // Keys that a default-button dialog would turn into pressing OK or rejecting, sent both to the
    // buttons and to count boxes.
    void enterAndEscPressNothing_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        // clang-format off
        QTest::newRow("Return on OK")           << "Button1"   << int(Qt::Key_Return);
        QTest::newRow("Enter on OK")            << "Button1"   << int(Qt::Key_Enter);
        QTest::newRow("Return on Cancelar")     << "Button2"   << int(Qt::Key_Return);
        QTest::newRow("Esc on Cancelar")        << "Button2"   << int(Qt::Key_Escape);
        QTest::newRow("Return in a count")      << "wwDBEdit1" << int(Qt::Key_Return);
        QTest::newRow("Esc in a count")         << "edtNr08A"  << int(Qt::Key_Escape);
        // clang-format on
    }

    void enterAndEscPressNothing()
    {
        QFETCH(QString, focus);
        QFETCH(int, key);
        const Rows before = serverRows();
        const bool leftOpen = openEditor(*m_main, [&](TfrmEditar& d) {
            QVERIFY(QTest::qWaitForWindowActive(&d));
            // Every name in the table exists in the dialog, so target is never null here.
            auto* target = d.findChild<QWidget*>(focus);
            target->setFocus();
            const QString text = child<DbIntegerEdit>(d, "wwDBEdit1")->text();
            QTest::keyClick(target, Qt::Key(key));
            // The key did not change the subscriber count either.
            QCOMPARE(child<DbIntegerEdit>(d, "wwDBEdit1")->text(), text);
        });
        // No key closed the dialog; the flag is true because the body ended with the dialog still
        // open.
        QVERIFY(leftOpen);
        QVERIFY(m_prompter.calls().isEmpty()); // OK would have said that nothing was typed
        // The query is still in browse mode, because nothing was typed and so no edit began.
        QCOMPARE(m_main->query().state(), State::Browse);
        QCOMPARE(serverRows(), before);
    }

    void cancelRestores()
    {
        // Row 1 is COLATINA, which holds 500 subscribers, "Coletando" and 505 in nr_03_b; Cancelar
        // must bring all three back.
        child<DataGrid>(m_main, "grdSolicitacoes")->selectRow(1);
        const Rows before = serverRows();
        const bool leftOpen = openEditor(*m_main, [&](TfrmEditar& d) {
            typeOver(child<DbIntegerEdit>(d, "wwDBEdit1"), QStringLiteral("9"));
            typeOver(field(d, QStringLiteral("edtNr03B")), QStringLiteral("77"));
            child<DbComboBox>(d, "edtSituacao")->setFocus();
            // E opens the list at Encerrado. Esc on the list then closes it and keeps that choice,
            // as the grid's "Encerrado" shows.
            QTest::keyClick(child<DbComboBox>(d, "edtSituacao"), Qt::Key_E);
            QTest::keyClick(child<DbComboBox>(d, "edtSituacao")->view(),
                            Qt::Key_Escape); // closes the list it opened
            // The changes reach the grid before anything is stored, so Cancelar must undo them in
            // the query buffer, not merely skip storing.
            QCOMPARE(gridText(1, QStringLiteral("Situação")), QStringLiteral("Encerrado"));
            QCOMPARE(gridText(1, QStringLiteral("Assinantes")), QStringLiteral("9"));
            QTest::mouseClick(child<QPushButton>(d, "Button2"), Qt::LeftButton);
        });
        QVERIFY(!leftOpen);
        QCOMPARE(m_main->query().state(), State::Browse);
        QCOMPARE(gridText(1, QStringLiteral("Situação")), QStringLiteral("Coletando"));
        QCOMPARE(gridText(1, QStringLiteral("Assinantes")), QStringLiteral("500"));
        // nr_03_b goes back to its old value in the query itself, not only in the grid.
        QCOMPARE(m_main->query().asInteger(QStringLiteral("nr_03_b")), 505);
        QCOMPARE(serverRows(), before);
        QVERIFY(m_prompter.calls().isEmpty());
    }

    void okWithNothingTyped_data()
    {
        QTest::addColumn<bool>("periodSelected");
        QTest::newRow("row highlighted") << true;
        QTest::newRow("no period selected") << false;
    }

    void okWithNothingTyped()
    {
        QFETCH(bool, periodSelected);
        // A main window built by makeMain(false) replaces the fixture's. Per the data row, this is
        // the case with no period selected, where every box opens empty.
        if (!periodSelected)
            DB_TRY(m_main = makeMain(false));
        const Rows before = serverRows();
        const bool leftOpen = openEditor(*m_main, [&](TfrmEditar& d) {
            if (!periodSelected) {
                // With no period, every count box shows empty text and the situation combo has no
                // current item.
                for (const DbIntegerEdit* edit : d.findChildren<DbIntegerEdit*>())
                    QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
                QCOMPARE(child<DbComboBox>(d, "edtSituacao")->currentIndex(), -1);
            }
            QTest::mouseClick(child<QPushButton>(d, "Button1"), Qt::LeftButton);
            // OK was refused: the dialog stays open and exactly one error has been recorded.
            QVERIFY(d.isVisible());
            QCOMPARE(m_prompter.calls(), QList<Call>({{Kind::ShowError, notEditing}}));
            QTest::mouseClick(child<QPushButton>(d, "Button2"), Qt::LeftButton);
        });
        QVERIFY(!leftOpen);
        // Pressing Cancelar after the error adds no further message.
        QCOMPARE(m_prompter.calls().size(), 1);
        QCOMPARE(serverRows(), before);
    }

    // While OK's error box is open, Cancelar is pressed (a screen reader can press a button
    // of a window that the box blocks): the dialog closes, and is deleted only once OK's
    // handler, still waiting for its box, has returned. The dialog runs in exec(), which
    // holds its deletion until its own loop has ended; shown any other way, it would need
    // the panel's guard.
    void closedWhileItsErrorBoxIsOpen()
    {
        // The QPointer becomes null when the dialog is deleted, which lets the test see exactly
        // when that happens.
        QPointer<TfrmEditar> dialog;
        bool keptWhileBoxOpen = false;
        // The hook runs while OK's error box is shown, with OK's click handler still on the stack
        // below it.
        m_prompter.setWhileShown([&](const Call&) {
            // The box's own event loop, in which the click arrives.
            QEventLoop boxLoop;
            // A zero-delay timer owned by boxLoop fires inside the nested loop, so Cancelar is
            // clicked while the box is still open.
            QTimer::singleShot(0, &boxLoop, [&] {
                QTest::mouseClick(child<QPushButton>(dialog, "Button2"), Qt::LeftButton);
            });
            // The nested loop ends after 50 ms, leaving time for the click and for any deletion
            // that loop would process.
            QTimer::singleShot(50, &boxLoop, &QEventLoop::quit);
            boxLoop.exec();
            // The dialog must still exist here, because OK's handler has not yet returned.
            keptWhileBoxOpen = !dialog.isNull();
        });
        const bool leftOpen = openEditor(*m_main, [&](TfrmEditar& d) {
            dialog = &d;
            QTest::mouseClick(child<QPushButton>(d, "Button1"), Qt::LeftButton); // nothing typed
        });
        // The hook is cleared so that no later prompt in this case clicks Cancelar again.
        m_prompter.setWhileShown({});
        QVERIFY(!leftOpen);
        QVERIFY(keptWhileBoxOpen);
        QCOMPARE(m_prompter.calls(), QList<Call>({{Kind::ShowError, notEditing}}));
        // Deletion follows only once exec() has ended, so it is awaited with QTRY instead of
        // checked at once.
        QTRY_VERIFY(dialog.isNull());
        QCOMPARE(m_main->query().state(), State::Browse);
    }

    // Two ways a store can fail: the server's own check refuses the value, or the connection is
    // gone.
    void refusedPostKeepsDialogAndValues_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("serverGone");
        QTest::addColumn<QString>("error");
        // clang-format off
        QTest::newRow("value refused") << "5000" << false
                                       << "tblPgmq: O servidor do banco de dados informou um erro (erro 4025: ";
        QTest::newRow("server gone")   << "12"   << true
                                     << "tblPgmq: A conexão com o servidor do banco de dados foi perdida. ";
        // clang-format on
    }

    void refusedPostKeepsDialogAndValues()
    {
        QFETCH(QString, typed);
        QFETCH(bool, serverGone);
        QFETCH(QString, error);

        // A rule of the server's own that the dialog cannot know of refuses the value.
        DB_TRY(m_server->execute(
            QStringLiteral("ALTER TABLE pgmq ADD CONSTRAINT limite CHECK (nr_02_a < 1000)")));
        // The guard drops the rule whenever the function returns, including an early return from a
        // failed QVERIFY, so later cases see the table without it.
        const auto dropRule = qScopeGuard(
            [this] { DB_TRY(m_server->execute(QStringLiteral("ALTER TABLE pgmq DROP CONSTRAINT limite"))); });
        const Rows before = serverRows();
        const bool leftOpen = openEditor(*m_main, [&](TfrmEditar& d) {
            DbIntegerEdit* nr02a = field(d, QStringLiteral("edtNr02A"));
            DbIntegerEdit* nr03a = field(d, QStringLiteral("edtNr03A"));
            // 5000 breaks nr_02_a < 1000 and 12 does not, so in the server-gone row only the lost
            // connection makes the store fail.
            typeOver(nr02a, typed);
            typeOver(nr03a, QStringLiteral("7"));
            if (serverGone) {
                const QVariant id =
                    testdb::scalar(m_main->connection(), QStringLiteral("select connection_id()"));
                DB_TRY(m_server->execute(QStringLiteral("KILL CONNECTION %1").arg(id.toLongLong())));
            }
            QTest::mouseClick(child<QPushButton>(d, "Button1"), Qt::LeftButton);

            // After the failure the dialog stays open, the typed values stay in the boxes, the
            // query stays in Edit, and the server rows are unchanged.
            QVERIFY(d.isVisible());
            QCOMPARE(m_prompter.calls().size(), 1);
            const Call shown = m_prompter.calls().constFirst();
            QCOMPARE(shown.kind, Kind::ShowError);
            QVERIFY2(shown.text.startsWith(error), qPrintable(shown.text));
            QVERIFY2(shown.text.endsWith(QLatin1Char(')')), qPrintable(shown.text)); // no full stop after ")"
            QCOMPARE(nr02a->text(), typed);
            QCOMPARE(nr03a->text(), QStringLiteral("7"));
            QCOMPARE(m_main->query().state(), State::Edit);
            QCOMPARE(serverRows(), before);

            // The cause goes away: the value is corrected, or the watch reconnects.
            if (serverGone) {
                QSignalSpy watched(m_main.get(), &TfrmTramelia::watchFinished);
                // The reconnect timer's handler is called directly instead of waiting for it to
                // fire, and watchFinished marks when its work is done.
                m_main->tmrReconectaTimer();
                QTRY_COMPARE(watched.count(), 1);
            } else {
                // 12 satisfies the server's rule.
                typeOver(nr02a, QStringLiteral("12"));
            }
            // The second OK stores both typed values without a new message, so the prompter still
            // holds only the first call.
            QTest::mouseClick(child<QPushButton>(d, "Button1"), Qt::LeftButton);
        });
        QVERIFY(!leftOpen);
        QCOMPARE(m_prompter.calls().size(), 1);
        // APUCARANA is the row that is current when no grid row is selected.
        QCOMPARE(serverValue(QStringLiteral("APUCARANA"), QStringLiteral("nr_02_a")).toInt(), 12);
        QCOMPARE(serverValue(QStringLiteral("APUCARANA"), QStringLiteral("nr_03_a")).toInt(), 7);
    }

    void closeBoxLeavesChangePending_data()
    {
        // After the dialog is shut with its close box, the action taken next, and whether the
        // typed 555 ends up stored.
        QTest::addColumn<QString>("then");
        QTest::addColumn<bool>("stored");
        // clang-format off
        QTest::newRow("grid moves")          << "move"      << true;
        QTest::newRow("refresh")             << "refresh"   << true;
        QTest::newRow("OK later")            << "ok"        << true;
        QTest::newRow("Cancelar later")      << "cancel"    << false;
        QTest::newRow("new selection")       << "select"    << false;
        // clang-format on
    }

    void closeBoxLeavesChangePending()
    {
        QFETCH(QString, then);
        QFETCH(bool, stored);

        child<DataGrid>(m_main, "grdSolicitacoes")->selectRow(1);
        openEditor(*m_main, [&](TfrmEditar& d) {
            typeOver(child<DbIntegerEdit>(d, "wwDBEdit1"), QStringLiteral("555"));
            // The close box shuts the dialog without OK or Cancelar, so the typed value stays
            // pending in the query's edit buffer.
            d.close(); // what the close box does
        });
        // The edit is still pending: the query is in Edit and the grid shows 555, while the server
        // still holds 500.
        QCOMPARE(m_main->query().state(), State::Edit);
        QCOMPARE(gridText(1, QStringLiteral("Assinantes")), QStringLiteral("555"));
        QCOMPARE(serverValue(QStringLiteral("COLATINA"), QStringLiteral("nr_assinantes")).toInt(), 500);

        // Per the data table, moving to another row and btnApagarClick both store the pending
        // edit, while btnSelecionarClick discards it.
        if (then == QLatin1String("move")) {
            child<DataGrid>(m_main, "grdSolicitacoes")->selectRow(3);
            QCOMPARE(m_main->query().currentRow(), 3);
        } else if (then == QLatin1String("refresh")) {
            m_main->btnApagarClick();
        } else if (then == QLatin1String("select")) {
            m_main->btnSelecionarClick();
        } else {
            // For "ok" and "cancel", reopening the dialog shows the pending 555 first, then the
            // button pressed decides its fate.
            openEditor(*m_main, [&](TfrmEditar& d) {
                QCOMPARE(child<DbIntegerEdit>(d, "wwDBEdit1")->text(), QStringLiteral("555"));
                QTest::mouseClick(then == QLatin1String("ok") ? child<QPushButton>(d, "Button1")
                                                              : child<QPushButton>(d, "Button2"),
                                  Qt::LeftButton);
            });
        }

        const QString expected = stored ? QStringLiteral("555") : QStringLiteral("500");
        // In every case the query ends in browse mode and the grid agrees with the server.
        QCOMPARE(m_main->query().state(), State::Browse);
        QCOMPARE(serverValue(QStringLiteral("COLATINA"), QStringLiteral("nr_assinantes")).toString(),
                 expected);
        QCOMPARE(gridText(1, QStringLiteral("Assinantes")), expected);
        QVERIFY(m_prompter.calls().isEmpty());
    }

    void situationBothWays_data()
    {
        // The code stored in tp_situacao, the text the combo shows for it, the key typed, and the
        // code expected afterwards.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("storedAfter");
        // clang-format off
        QTest::newRow("E, choose Coletando") << "E"  << "Encerrado" << int(Qt::Key_C) << "C";
        QTest::newRow("C, choose Ajustar")   << "C"  << "Coletando" << int(Qt::Key_A) << "A";
        QTest::newRow("A, choose Encerrado") << "A"  << "Ajustar"   << int(Qt::Key_E) << "E";
        QTest::newRow("unknown code")        << "X"  << ""          << int(Qt::Key_A) << "A";
        QTest::newRow("NULL")                << ""   << ""          << int(Qt::Key_E) << "E";
        // clang-format on
    }

    void situationBothWays()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(int, key);
        QFETCH(QString, storedAfter);

        // The NULL row writes SQL NULL rather than an empty string.
        DB_TRY(m_server->execute(QStringLiteral("UPDATE pgmq SET tp_situacao = %1 WHERE tx_aps = 'APUCARANA'")
                                     .arg(stored.isEmpty() ? QStringLiteral("NULL") : "'" + stored + "'")));
        // Re-reads the rows so the main window's query sees the value written directly on the
        // server.
        m_main->btnSelecionarClick();
        openEditor(*m_main, [&](TfrmEditar& d) {
            auto* combo = child<DbComboBox>(d, "edtSituacao");
            QCOMPARE(combo->count(), 3);
            QCOMPARE(combo->itemText(0), QStringLiteral("Encerrado"));
            QCOMPARE(combo->itemText(1), QStringLiteral("Coletando"));
            QCOMPARE(combo->itemText(2), QStringLiteral("Ajustar"));
            QCOMPARE(combo->currentText(), shown);
            // An unknown code or NULL selects no item: index -1 and blank text.
            QCOMPARE(combo->currentIndex() < 0, shown.isEmpty());

            combo->setFocus();
            QTest::keyClick(combo, Qt::Key(key));
            // A letter opens the list at the matching item. The popup appears asynchronously, so
            // the test waits for it with QTRY.
            QTRY_VERIFY(combo->view()->isVisible()); // typing opens the list
            QTest::keyClick(combo->view(), Qt::Key_Return);
            QTRY_VERIFY(!combo->view()->isVisible());
            // Choosing an item writes its code letter into the query's field before OK; for
            // example, Ajustar gives A.
            QCOMPARE(m_main->query().asText(QStringLiteral("tp_situacao")), storedAfter);
            QTest::mouseClick(child<QPushButton>(d, "Button1"), Qt::LeftButton);
        });
        QCOMPARE(serverValue(QStringLiteral("APUCARANA"), QStringLiteral("tp_situacao")).toString(),
                 storedAfter);
        QVERIFY(m_prompter.calls().isEmpty());
    }

    void twoCopiesEditDifferentFieldsOfOneRow()
    {
        // A second main window on its own connection, standing on the same row as the first.
        std::unique_ptr<TfrmTramelia> other;
        DB_TRY(other = makeMain());
        openEditor(*m_main, [&](TfrmEditar& mine) {
            // The first window's edit of nr_02_a stays pending while the other window works.
            typeOver(field(mine, QStringLiteral("edtNr02A")), QStringLiteral("11"));
            // Meanwhile the other copy changes another count of the same row and stores it.
            openEditor(*other, [&](TfrmEditar& theirs) {
                typeOver(field(theirs, QStringLiteral("edtNr03A")), QStringLiteral("22"));
                QTest::mouseClick(child<QPushButton>(theirs, "Button1"), Qt::LeftButton);
            });
            QTest::mouseClick(child<QPushButton>(mine, "Button1"), Qt::LeftButton);
        });
        // Both values survive: the first window's store did not write back its stale value over
        // the 22 it never saw, and no conflict message came.
        QCOMPARE(serverValue(QStringLiteral("APUCARANA"), QStringLiteral("nr_02_a")).toInt(), 11);
        QCOMPARE(serverValue(QStringLiteral("APUCARANA"), QStringLiteral("nr_03_a")).toInt(), 22);
        QVERIFY(m_prompter.calls().isEmpty());
    }
};

// QTEST_MAIN creates the application object the widgets need and runs each private slot as a test,
// with its data rows.
QTEST_MAIN(TestEditarDialog)
#include "TestEditarDialog.moc"
