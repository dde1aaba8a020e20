#pragma once

#include <QString>

// The one way the program talks to the user in modal boxes. The program shows real
// message boxes; tests answer from a script. Nothing below the forms shows a box itself:
// the commands receive a Prompter.
class Prompter
{
public:
    virtual ~Prompter() = default;
    // Information box with an OK button, captioned with the application title.
    virtual void inform(const QString& text) = 0;
    enum class Default
    {
        Sim,
        Nao // for a question whose Sim throws away what the user typed
    };
    // Question box "Confirmação" with Sim and Não; true for Sim. Enter gives `preferred`.
    virtual bool ask(const QString& text, Default preferred = Default::Sim) = 0;
    // Error box with the error icon, captioned with the application title; `details`, when
    // given, the server's own words, shown on request under "Mostrar detalhes...".
    virtual void showError(const QString& text, const QString& details = {}) = 0;
};
