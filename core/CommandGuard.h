#pragma once

#include <functional>

class Prompter;

// Runs one user command. Whatever fails below it ends the command and is shown in the
// error box (with the full-stop rule); the program carries on. Nothing escapes into the
// event loop. Returns true when the command ran to its end.
bool runGuarded(Prompter& prompter, const std::function<void()>& command);
