#include "core/CommandGuard.h"

#include "core/AppError.h"
#include "core/ErrorText.h"
#include "core/Messages.h"
#include "core/Prompter.h"

#include <new>

bool runGuarded(Prompter& prompter, const std::function<void()>& command)
{
    try {
        command();
        return true;
    } catch (const AppError& e) {
        // The user was asked and said Não: that ends the command without a word.
        if (e.kind() != AppError::Kind::Declined)
            prompter.showError(errorBoxText(e.text()), e.details());
    } catch (const std::bad_alloc&) {
        prompter.showError(errorBoxText(core::messages::memoriaInsuficiente()));
    } catch (const std::exception& e) {
        prompter.showError(errorBoxText(QString::fromLocal8Bit(e.what())));
    }
    return false;
}
