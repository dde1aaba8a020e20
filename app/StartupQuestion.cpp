#include "app/StartupQuestion.h"

#include "app/SingleInstance.h"
#include "core/Prompter.h"

bool shouldStartAnotherCopy(SingleInstance& instance, Prompter& prompter)
{
    if (!instance.isAnotherRunning()) {
        return true;
    }
    if (prompter.ask(QStringLiteral("O TRAMELIA já está aberto, deseja abrir novamente?"))) {
        return true;
    }
    instance.activateRunning();
    return false;
}
