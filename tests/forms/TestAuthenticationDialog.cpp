/*
 * Tests the password dialog: its controls and fixed size, that focus lands in the masked box when
 * it is shown, and that it is centred on the screen rather than on its owner. It also checks that
 * every way of closing it sets the expected result while keeping the typed password until
 * takePassword hands it over once.
 */
#include "forms/ufrmAutenticacao.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

namespace {

// The ways of closing the dialog; each row of closeKeepsText_data picks one.
enum class CloseBy
{
    OkClick,
    Enter,
    CancelClick,
    Escape,
    CloseBox
};

} // namespace

// Lets QTest::addColumn and QFETCH carry CloseBy values in the test data.
Q_DECLARE_METATYPE(CloseBy)

class TestAuthenticationDialog : public QObject
{
    Q_OBJECT

private slots:
    void controls();
    void showPutsFocusInMaskedBox();
    void centredOnScreen();
    void closeKeepsText_data();
    void closeKeepsText();
};

void TestAuthenticationDialog::controls()
{
    TfrmAutenticacao dialog;
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("Label1"));
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edtSenha"));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("btnOK"));
    auto* cancel = dialog.findChild<QPushButton*>(QStringLiteral("btnCancelar"));
    QVERIFY(label && edit && ok && cancel);

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Autenticação"));
    QCOMPARE(dialog.minimumSize(), QSize(233, 93));
    // Equal minimum and maximum sizes make the dialog fixed at 233 by 93.
    QCOMPARE(dialog.maximumSize(), QSize(233, 93));
    QCOMPARE(label->text(), QStringLiteral("Digite a Senha de Autenticação:"));
    QCOMPARE(label->buddy(), edit);
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QVERIFY(ok->isDefault());
    QCOMPARE(cancel->text(), QStringLiteral("Cancelar"));
}

void TestAuthenticationDialog::showPutsFocusInMaskedBox()
{
    TfrmAutenticacao dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edtSenha"));
    // QTRY waits, because focus arrives through events after the window is exposed.
    QTRY_COMPARE(dialog.focusWidget(), edit);

    QTest::keyClicks(dialog.focusWidget(), QStringLiteral("804279"));
    QCOMPARE(edit->text(), QStringLiteral("804279"));
    // Six typed characters show as six masking characters, while text() keeps the digits.
    QCOMPARE(edit->displayText(), QStringLiteral("******"));
}

void TestAuthenticationDialog::centredOnScreen()
{
    // An owner away from the middle shows that the dialog follows the screen, not the owner.
    QWidget owner;
    owner.setGeometry(10, 10, 200, 150);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));

    TfrmAutenticacao dialog(&owner);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QPoint screenCentre = dialog.screen()->availableGeometry().center();
    const QPoint dialogCentre = dialog.frameGeometry().center();
    // Allows one pixel, because centring an odd width or height rounds.
    QVERIFY2(
        (dialogCentre - screenCentre).manhattanLength() <= 1,
        qPrintable(QStringLiteral("dialog centred at %1,%2").arg(dialogCentre.x()).arg(dialogCentre.y())));
}

void TestAuthenticationDialog::closeKeepsText_data()
{
    QTest::addColumn<CloseBy>("closeBy");
    QTest::addColumn<int>("result");

    // clang-format off
    QTest::newRow("OK")        << CloseBy::OkClick     << int(QDialog::Accepted);
    // Enter accepts like OK, because OK is the default button.
    QTest::newRow("Enter")     << CloseBy::Enter       << int(QDialog::Accepted);
    QTest::newRow("Cancelar")  << CloseBy::CancelClick << int(QDialog::Rejected);
    QTest::newRow("Esc")       << CloseBy::Escape      << int(QDialog::Rejected);
    QTest::newRow("close box") << CloseBy::CloseBox    << int(QDialog::Rejected);
    // clang-format on
}

void TestAuthenticationDialog::closeKeepsText()
{
    QFETCH(CloseBy, closeBy);
    QFETCH(int, result);

    TfrmAutenticacao dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edtSenha"));
    QTest::keyClicks(edit, QStringLiteral("804279"));

    switch (closeBy) {
    case CloseBy::OkClick:
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnOK")), Qt::LeftButton);
        break;
    case CloseBy::Enter:
        QTest::keyClick(edit, Qt::Key_Return);
        break;
    case CloseBy::CancelClick:
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btnCancelar")), Qt::LeftButton);
        break;
    case CloseBy::Escape:
        QTest::keyClick(edit, Qt::Key_Escape);
        break;
    case CloseBy::CloseBox:
        // Closing a dialog counts as rejecting it, as the close box does.
        dialog.close();
        break;
    }

    // QTRY because the dialog may be hidden through queued events rather than at once.
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), result);
    // takePassword returns the text once and empties the box, so a second call gives an empty
    // string.
    QCOMPARE(dialog.takePassword(), QStringLiteral("804279"));
    QVERIFY(edit->text().isEmpty());
    QVERIFY(dialog.takePassword().isEmpty());
}

QTEST_MAIN(TestAuthenticationDialog)
#include "TestAuthenticationDialog.moc"
