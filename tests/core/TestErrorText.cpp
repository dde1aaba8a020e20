/*
 * errorBoxText decides whether the error box's text gets a final full stop. Text ending in a
 * letter, a digit, a question mark or a slash gains one. Text already ending in a full stop, a
 * closing bracket, an exclamation mark or a hyphen is left as it is, and so is empty text.
 */
#include "core/ErrorText.h"

#include <QTest>

// The error box's text: when it adds a full stop.
class TestErrorText : public QObject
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
        // A question mark still gets a full stop, because it is not one of the endings that
        // prevent one.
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
};

QTEST_GUILESS_MAIN(TestErrorText)
#include "TestErrorText.moc"
