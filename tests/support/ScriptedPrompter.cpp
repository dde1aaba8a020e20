/*
 * Implements Prompter for tests. Every prompt goes through record(), which appends it to the call
 * list and then runs the while-shown action if one is set. ask() answers from the queued answers,
 * first in first out.
 */
#include "tests/support/ScriptedPrompter.h"

#include <QtTest>

void ScriptedPrompter::inform(const QString& text)
{
    record({Kind::Inform, text});
}

bool ScriptedPrompter::ask(const QString& text, Default preferred)
{
    // Recorded before the answer is looked up, so a question with nothing queued still appears
    // among the calls.
    record({Kind::Ask, text, preferred});
    if (m_answers.isEmpty()) {
        qWarning("ScriptedPrompter: question without a queued answer: %s", qPrintable(text));
        return false;
    }
    return m_answers.takeFirst();
}

void ScriptedPrompter::showError(const QString& text, const QString& details)
{
    // Details are kept apart from Call, so comparing calls ignores them.
    m_errorDetails.append(details);
    record({Kind::ShowError, text});
}

void ScriptedPrompter::record(const Call& call)
{
    m_calls.append(call);
    // The action runs after the call is appended, so it already sees it in calls().
    if (m_whileShown)
        m_whileShown(call);
}

void ScriptedPrompter::setNextAnswers(const QList<bool>& answers)
{
    m_answers = answers;
}

void ScriptedPrompter::clear()
{
    m_calls.clear();
    m_errorDetails.clear();
    m_answers.clear();
    // Also drops leftover answers and the action, so nothing carries over into the next part of a
    // test.
    m_whileShown = nullptr;
}

// Shows a call as QCOMPARE prints it, e.g. ask("Apagar?", Não); the default answer appears only
// for a question whose default is Não.
char* toString(const ScriptedPrompter::Call& call)
{
    const char* kind = call.kind == ScriptedPrompter::Kind::Inform ? "inform"
                       : call.kind == ScriptedPrompter::Kind::Ask  ? "ask"
                                                                   : "showError";
    const QString preferred =
        call.kind == ScriptedPrompter::Kind::Ask && call.preferred == Prompter::Default::Nao
            ? QStringLiteral(", Não")
            : QString();
    return QTest::toString(QStringLiteral("%1(\"%2\"%3)").arg(QLatin1String(kind), call.text, preferred));
}
