#pragma once

class Prompter;
class SingleInstance;

// The start-up check for a copy already running: when there is one, the user decides
// whether to open another; on Não the running copy's window comes to the front instead.
// Returns true when this copy should go on and start.
bool shouldStartAnotherCopy(SingleInstance& instance, Prompter& prompter);
