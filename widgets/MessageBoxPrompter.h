#pragma once

#include "core/Prompter.h"

#include <QPointer>
#include <QWidget>

// The program's prompts as real modal message boxes, owned by the given window (none for
// the question asked before any window exists).
class MessageBoxPrompter : public Prompter
{
public:
    explicit MessageBoxPrompter(QWidget* owner = nullptr);

    void inform(const QString& text) override;
    bool ask(const QString& text, Default preferred = Default::Sim) override;
    void showError(const QString& text, const QString& details = {}) override;

private:
    QPointer<QWidget> m_owner;
};
