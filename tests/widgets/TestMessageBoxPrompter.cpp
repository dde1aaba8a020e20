/*
 * Tests MessageBoxPrompter against its real modal boxes, answering each one from a polling timer
 * that is started just before the prompter call. answerNextBox records what the box shows into a
 * SeenBox, then hands the box to a lambda that clicks a button, presses a key or rejects it. ask
 * checks the yes/no result and the confirmation box for each data row. notice checks that inform
 * and showError open an Ok box titled with the application name and parented to the given owner.
 */
#include "widgets/MessageBoxPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {

// What a user sees in a message box.
struct SeenBox
{
    // Stays false unless the timer found a modal message box, so the checks after the call fail
    // instead of comparing empty fields.
    bool seen = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QMessageBox::StandardButtons standardButtons;
    QString defaultButton;
    QWidget* owner = nullptr;
};

// Waits for the next modal message box, notes what it shows and lets `answer` close it.
void answerNextBox(SeenBox& seen, std::function<void(QMessageBox*)> answer)
{
    // Parented to the application so it lives past this function. It polls every 10 ms because the
    // box's exec() blocks the caller, so only an event from the box's own loop can reach it.
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    // The SeenBox is taken by reference; this holds because the prompter call blocks until the box
    // is closed.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, &seen, answer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Ticks that run before the box appears find no modal message box and simply wait for the
        // next one.
        if (!box) {
            return;
        }
        // Stopped and scheduled for deletion before `answer` runs, so the events handled during
        // the click or key press cannot record the same box a second time.
        timer->deleteLater();
        timer->stop();
        seen.seen = true;
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton* button : box->buttons()) {
            seen.buttons.append(button->text());
        }
        // Sorted so the comparison does not depend on the order of the box's buttons; "&Sim",
        // "&Não" becomes "&Não", "&Sim".
        seen.buttons.sort();
        seen.standardButtons = box->standardButtons();
        // Empty when the box has no default button.
        seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        seen.owner = box->parentWidget();
        answer(box);
    });
    timer->start();
}

// Matches the exact text, mnemonic ampersand included, as in "&Sim".
void clickButton(QMessageBox* box, const QString& text)
{
    for (QAbstractButton* button : box->buttons()) {
        if (button->text() == text) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    // Never leave the box open, or the test would hang in it.
    box->reject();
}

const QString title = QStringLiteral("Ostrevo Tramelia");

} // namespace

class TestMessageBoxPrompter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void ask_data();
    void ask();
    void notice_data();
    void notice();
};

void TestMessageBoxPrompter::initTestCase()
{
    // The program names itself this way; the boxes take the title from it.
    QCoreApplication::setApplicationName(title);
}

void TestMessageBoxPrompter::ask_data()
{
    QTest::addColumn<QString>("response");
    // The button the prompter should make the default, which decides what Enter answers.
    QTest::addColumn<Prompter::Default>("preferred");
    QTest::addColumn<bool>("answer");
    const auto sim = Prompter::Default::Sim;
    const auto nao = Prompter::Default::Nao;

    // clang-format off
    QTest::newRow("Sim clicked")            << QStringLiteral("&Sim")   << sim << true;
    QTest::newRow("Não clicked")            << QStringLiteral("&Não")   << sim << false;
    // Enter presses the default button; with Sim preferred the answer is true, and with Não
    // preferred (the row below the next) it is false.
    QTest::newRow("Enter pressed")          << QStringLiteral("Enter")  << sim << true;
    QTest::newRow("Escape")                 << QStringLiteral("Escape") << sim << false;
    QTest::newRow("Enter, Não preferred")   << QStringLiteral("Enter")  << nao << false;
    // A click answers by the button pressed, whatever the preferred default.
    QTest::newRow("Sim, Não preferred")     << QStringLiteral("&Sim")   << nao << true;
    // clang-format on
}

void TestMessageBoxPrompter::ask()
{
    QFETCH(QString, response);
    QFETCH(Prompter::Default, preferred);
    QFETCH(bool, answer);
    const QString question = QStringLiteral("O TRAMELIA já está aberto, deseja abrir novamente?");

    SeenBox seen;
    // Armed before ask(), because ask() does not return until this lambda closes the box.
    answerNextBox(seen, [response](QMessageBox* box) {
        if (response == QLatin1String("Enter")) {
            QTest::keyClick(box, Qt::Key_Return);
        } else if (response == QLatin1String("Escape")) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            clickButton(box, response);
        }
    });
    MessageBoxPrompter prompter;
    QCOMPARE(prompter.ask(question, preferred), answer);

    QVERIFY(seen.seen);
    // A question box carries a fixed caption, unlike the notices, which take the application name.
    QCOMPARE(seen.caption, QStringLiteral("Confirmação"));
    QCOMPARE(seen.text, question);
    QCOMPARE(seen.icon, QMessageBox::Question);
    QCOMPARE(seen.standardButtons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(seen.buttons, (QStringList{QStringLiteral("&Não"), QStringLiteral("&Sim")}));
    QCOMPARE(seen.defaultButton,
             preferred == Prompter::Default::Nao ? QStringLiteral("&Não") : QStringLiteral("&Sim"));
    // The prompter here is built without an owner, so the box has no parent.
    QCOMPARE(seen.owner, nullptr);
}

void TestMessageBoxPrompter::notice_data()
{
    QTest::addColumn<bool>("error");
    QTest::addColumn<QMessageBox::Icon>("icon");

    // clang-format off
    QTest::newRow("inform")    << false << QMessageBox::Information;
    QTest::newRow("showError") << true  << QMessageBox::Critical;
    // clang-format on
}

void TestMessageBoxPrompter::notice()
{
    QFETCH(bool, error);
    QFETCH(QMessageBox::Icon, icon);
    const QString text = QStringLiteral("Período de Coleta encerrado com sucesso!");

    // Shown so that it can serve as the visible parent the box is expected to report.
    QWidget owner;
    owner.show();
    SeenBox seen;
    answerNextBox(seen, [](QMessageBox* box) {
        if (QAbstractButton* ok = box->button(QMessageBox::Ok)) {
            QTest::mouseClick(ok, Qt::LeftButton);
        } else {
            // Rejected when there is no Ok button so the test cannot hang; the button check below
            // then fails.
            box->reject();
        }
    });
    MessageBoxPrompter prompter(&owner);
    if (error) {
        prompter.showError(text);
    } else {
        prompter.inform(text);
    }

    QVERIFY(seen.seen);
    // The application name set in initTestCase.
    QCOMPARE(seen.caption, title);
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.icon, icon);
    QCOMPARE(seen.standardButtons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(seen.owner, &owner);
}

QTEST_MAIN(TestMessageBoxPrompter)
#include "TestMessageBoxPrompter.moc"
