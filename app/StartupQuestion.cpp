#include "app/StartupQuestion.h"

#include "app/Messages.h"
#include "app/SingleInstance.h"
#include "core/Prompter.h"

bool shouldStartAnotherCopy(SingleInstance& instance, Prompter& prompter)
{
    if (!instance.isAnotherRunning()) {
        return true;
    }
    if (prompter.ask(app::messages::jaAberto())) {
        return true;
    }
    // Bringing the other copy forward is a courtesy: this copy ends either way.
    static_cast<void>(instance.activateRunning());
    return false;
}
