/*
 * Drives the date picker inside a shown, active window with simulated keys and mouse clicks, and
 * checks its date, its text, the text of its inner line edit and its dateChanged signal. Fixture
 * builds the window with the picker and a second field to take focus; each test must call show()
 * and check the result before sending input. typed checks how text is read on Return: the accepted
 * layouts, the two-digit-year window, and refused text that keeps the held date. The remaining
 * tests cover reading on focus loss, choosing a day in the popup calendar, and clear().
 */
#include "widgets/DateEdit.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A window with the picker and a second field to move the focus to.
struct Fixture
{
    QWidget window;
    DateEdit* picker = new DateEdit(&window);
    QLineEdit* other = new QLineEdit(&window);
    // Members are initialised in declaration order, so picker exists before this lookup. The
    // lookup takes the picker's first QLineEdit child, which the tests then use without a null
    // check.
    QLineEdit* edit = picker->findChild<QLineEdit*>();

    Fixture()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(picker);
        layout->addWidget(other);
    }

    bool show()
    {
        window.show();
        window.activateWindow();
        // Returns false when the window does not become active within the wait; callers wrap the
        // call in QVERIFY, since key events need an active window.
        return QTest::qWaitForWindowActive(&window);
    }
};

} // namespace

class TestDateEdit : public QObject
{
    Q_OBJECT

private slots:
    void typed_data();
    void typed();
    void leavingFieldReadsText();
    void calendarChoosesDay();
    void clear();
};

void TestDateEdit::typed_data()
{
    QTest::addColumn<QDate>("previous");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("expected");

    // The date set before typing. Rows that expect it back show text being refused, which leaves
    // the held date untouched.
    const QDate held(2024, 1, 10);

    // clang-format off
    QTest::newRow("full")                    << QDate() << "05/03/2024"   << QDate(2024, 3, 5);
    QTest::newRow("short parts")             << QDate() << "5/3/24"       << QDate(2024, 3, 5);
    QTest::newRow("digits, four-digit year") << QDate() << "05032024"     << QDate(2024, 3, 5);
    // Six digits are read as ddMMyy and eight as ddMMyyyy; the seven-digit row is refused.
    QTest::newRow("digits, two-digit year")  << QDate() << "050324"       << QDate(2024, 3, 5);
    QTest::newRow("year 49")                 << QDate() << "1/1/49"       << QDate(2049, 1, 1);
    // Two-digit years 00 to 49 go to the 2000s and 50 to 99 to the 1900s: "49" gives 2049, while
    // "50" gives 1950.
    QTest::newRow("year 50")                 << QDate() << "1/1/50"       << QDate(1950, 1, 1);
    QTest::newRow("digits, year 00")         << QDate() << "010100"       << QDate(2000, 1, 1);
    QTest::newRow("digits, year 99")         << QDate() << "311299"       << QDate(1999, 12, 31);
    QTest::newRow("blanks around")           << QDate() << " 5/3/2024 "   << QDate(2024, 3, 5);
    QTest::newRow("leap day")                << held    << "29/02/2024"   << QDate(2024, 2, 29);
    QTest::newRow("replaces held date")      << held    << "1/2/24"       << QDate(2024, 2, 1);
    // Impossible dates are refused rather than rolled over into the next month.
    QTest::newRow("31 February")             << held    << "31/02/2024"   << held;
    QTest::newRow("29 February, no leap")    << QDate() << "29/02/2023"   << QDate();
    QTest::newRow("day zero")                << held    << "00/01/2024"   << held;
    QTest::newRow("month 13")                << held    << "01/13/2024"   << held;
    QTest::newRow("digits, day 32")          << held    << "32012024"     << held;
    QTest::newRow("year 0")                  << held    << "01/01/0000"   << held;
    QTest::newRow("letters")                 << held    << "abc"          << held;
    QTest::newRow("letter in day")           << QDate() << "1a/01/2024"   << QDate();
    QTest::newRow("three-digit year")        << held    << "1/1/202"      << held;
    QTest::newRow("seven digits")            << held    << "5032024"      << held;
    QTest::newRow("two parts")               << held    << "05/03"        << held;
    // Empty or blank text clears the date instead of being refused, so the held date is dropped.
    QTest::newRow("emptied")                 << held    << ""             << QDate();
    QTest::newRow("blanks only")             << held    << "   "          << QDate();
    // clang-format on
}

void TestDateEdit::typed()
{
    QFETCH(QDate, previous);
    QFETCH(QString, typed);
    QFETCH(QDate, expected);

    Fixture f;
    f.picker->setDate(previous);
    QVERIFY(f.show());
    QSignalSpy changed(f.picker, &DateEdit::dateChanged);

    f.picker->setFocus();
    f.edit->selectAll();
    // Selecting all and deleting empties the field, so the typed text replaces what setDate
    // displayed.
    QTest::keyClick(f.edit, Qt::Key_Delete);
    QTest::keyClicks(f.edit, typed);
    QTest::keyClick(f.edit, Qt::Key_Return);

    // After Return the text is rewritten as dd/MM/yyyy, so "5/3/24" must show "05/03/2024"; an
    // invalid date shows empty text.
    const QString expectedText =
        expected.isValid() ? expected.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    QCOMPARE(f.picker->date(), expected);
    QCOMPARE(f.picker->text(), expectedText);
    QCOMPARE(f.edit->text(), expectedText);
    // A refused text reports nothing; a change reports the held date once.
    if (expected == previous) {
        QCOMPARE(changed.size(), 0);
    } else {
        QCOMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).toDate(), expected);
    }
}

void TestDateEdit::leavingFieldReadsText()
{
    Fixture f;
    QVERIFY(f.show());
    f.picker->setFocus();
    QTest::keyClicks(f.edit, QStringLiteral("7/8/51"));
    // Typing alone does not read the text; the picker's text stays empty until the field is left
    // or Return is pressed.
    QVERIFY(f.picker->text().isEmpty());

    f.other->setFocus();
    // The focus change arrives through events, so the check retries; "7/8/51" gives day 7, month 8
    // and, by the year window, 1951.
    QTRY_COMPARE(f.picker->text(), QStringLiteral("07/08/1951"));
    QCOMPARE(f.picker->date(), QDate(1951, 8, 7));
}

void TestDateEdit::calendarChoosesDay()
{
    Fixture f;
    QVERIFY(f.show());
    QSignalSpy changed(f.picker, &DateEdit::dateChanged);

    // Clicking the picker's tool button opens the popup calendar.
    QTest::mouseClick(f.picker->findChild<QToolButton*>(), Qt::LeftButton);
    auto* calendar = f.picker->findChild<QCalendarWidget*>();
    QVERIFY(calendar);
    QTRY_VERIFY(calendar->isVisible());
    QVERIFY(f.picker->text().isEmpty());

    // Go to March 2024 as the month arrows would, then click day 15.
    calendar->setCurrentPage(2024, 3);
    // The calendar's table view is found by the object name Qt gives it.
    auto* view = calendar->findChild<QAbstractItemView*>(QStringLiteral("qt_calendar_calendarview"));
    QVERIFY(view);
    // Row 0 holds the weekday names; day 15 appears once on any month's page.
    QModelIndex day15;
    // Every cell is scanned and the match is kept; since 15 appears once per page, that is the
    // only match.
    for (int row = 1; row < view->model()->rowCount(); ++row) {
        for (int column = 0; column < view->model()->columnCount(); ++column) {
            if (view->model()->index(row, column).data().toInt() == 15)
                day15 = view->model()->index(row, column);
        }
    }
    QVERIFY(day15.isValid());
    // visualRect is in viewport coordinates, which is why the click goes to the viewport.
    const QPoint dayCentre = view->visualRect(day15).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, dayCentre);

    // Choosing a day closes the popup and sets the date with exactly one dateChanged.
    QTRY_VERIFY(!calendar->isVisible());
    QCOMPARE(f.picker->date(), QDate(2024, 3, 15));
    QCOMPARE(f.picker->text(), QStringLiteral("15/03/2024"));
    QCOMPARE(f.edit->text(), QStringLiteral("15/03/2024"));
    QCOMPARE(changed.size(), 1);
}

void TestDateEdit::clear()
{
    // No window is shown: clear works without focus or display.
    DateEdit picker;
    picker.setDate(QDate(2024, 5, 6));
    QSignalSpy changed(&picker, &DateEdit::dateChanged);

    picker.clear();
    QVERIFY(!picker.date().isValid());
    QVERIFY(picker.text().isEmpty());
    QVERIFY(picker.findChild<QLineEdit*>()->text().isEmpty());
    QCOMPARE(changed.size(), 1);
    QVERIFY(!changed.at(0).at(0).toDate().isValid());
}

QTEST_MAIN(TestDateEdit)
#include "TestDateEdit.moc"
