#include "core/AppError.h"
#include "core/CommandGuard.h"
#include "core/ErrorText.h"
#include "tests/support/ScriptedPrompter.h"

#include <QTest>
#include <stdexcept>

// The error box: what it adds to a text, and that a failing command never escapes.
class TestErrorBox : public QObject
{
    Q_OBJECT

private slots:
    void fullStopRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // clang-format off
        QTest::newRow("letter")        << "Campo 'x' não encontrado" << "Campo 'x' não encontrado.";
        QTest::newRow("full stop")     << "Já termina."              << "Já termina.";
        QTest::newRow("bracket")       << "erro (1062: dup)"         << "erro (1062: dup)";
        QTest::newRow("exclamation")   << "Atenção!"                 << "Atenção!";
        QTest::newRow("hyphen")        << "a -"                      << "a -";
        QTest::newRow("question mark") << "Certo?"                   << "Certo?.";
        QTest::newRow("slash")         << "a/b/"                     << "a/b/.";
        QTest::newRow("digit")         << "erro 2002"                << "erro 2002.";
        QTest::newRow("accent")        << "não"                      << "não.";
        QTest::newRow("empty")         << ""                         << "";
        // clang-format on
    }

    void fullStopRule()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(errorBoxText(text), shown);
    }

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

QTEST_GUILESS_MAIN(TestErrorBox)
#include "TestErrorText.moc"
