/*
 * runGuarded runs a command and returns whether it finished. An AppError or a std::exception
 * thrown inside becomes a single ShowError call on the prompter instead of escaping. The scripted
 * prompter records each call, so the test checks both texts, each shown with a full stop added. A
 * command that succeeds shows nothing.
 */
#include "core/AppError.h"
#include "core/CommandGuard.h"
#include "tests/support/ScriptedPrompter.h"

#include <QTest>
#include <stdexcept>

// A failing command never escapes: its error reaches the error box and the program
// carries on.
class TestCommandGuard : public QObject
{
    Q_OBJECT

private slots:
    void guardShowsWhatFailedAndCarriesOn()
    {
        ScriptedPrompter prompter;
        QVERIFY(!runGuarded(prompter,
                            [] { throw AppError(QStringLiteral("tblPgmq: Campo 'nr_01' não encontrado")); }));
        QVERIFY(!runGuarded(prompter, [] { throw std::runtime_error("Floating point division by zero"); }));
        QVERIFY(runGuarded(prompter, [] {}));
        using Call = ScriptedPrompter::Call;
        QCOMPARE(prompter.calls(),
                 QList<Call>({{ScriptedPrompter::Kind::ShowError, "tblPgmq: Campo 'nr_01' não encontrado."},
                              {ScriptedPrompter::Kind::ShowError, "Floating point division by zero."}}));
    }
};

QTEST_GUILESS_MAIN(TestCommandGuard)
#include "TestCommandGuard.moc"
