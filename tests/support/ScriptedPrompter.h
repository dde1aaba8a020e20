#pragma once

#include "core/Prompter.h"

#include <QList>
#include <QString>
#include <functional>

// A Prompter for tests: records every prompt in order and answers questions from a queue
// of preset answers. A question with nothing queued is answered Não (the silent way out)
// and logged as a warning; the recorded calls show it was asked.
class ScriptedPrompter : public Prompter
{
public:
    enum class Kind
    {
        Inform,
        Ask,
        ShowError
    };
    struct Call
    {
        Kind kind;
        QString text;
        Default preferred = Default::Sim; // of a question
        bool operator==(const Call&) const = default;
    };

    void inform(const QString& text) override;
    bool ask(const QString& text, Default preferred = Default::Sim) override;
    void showError(const QString& text, const QString& details = {}) override;

    // The answers to the next questions, in order (true is Sim); replaces any left over.
    void setNextAnswers(const QList<bool>& answers);

    // Runs while a prompt is "on screen", as timers and other copies do while a real box
    // waits for the user.
    void setWhileShown(std::function<void(const Call&)> action) { m_whileShown = std::move(action); }

    [[nodiscard]] const QList<Call>& calls() const { return m_calls; }
    // The details that each error box offered under "Mostrar detalhes...", in order.
    [[nodiscard]] const QStringList& errorDetails() const { return m_errorDetails; }
    void clear();

private:
    QList<Call> m_calls;
    QStringList m_errorDetails;
    QList<bool> m_answers;
    std::function<void(const Call&)> m_whileShown;

    void record(const Call& call);
};

// Readable failures in QCOMPARE of calls.
char* toString(const ScriptedPrompter::Call& call);
