#pragma once

#include <functional>

namespace db {

// Marks the time a statement runs, so that the user interface can show the busy cursor.
// The data layer knows no cursor: the program installs a handler that sets the wait
// cursor on true and restores it on false. Scopes nest; the handler sees only the outer one.
class BusyScope
{
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

    static void setHandler(std::function<void(bool busy)> handler);
};

} // namespace db
