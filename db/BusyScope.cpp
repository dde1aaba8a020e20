#include "db/BusyScope.h"

namespace db {

namespace {
std::function<void(bool)>& handler()
{
    static std::function<void(bool)> h;
    return h;
}
// Counted per thread: statements on another thread (a second copy in a test) must not
// end the scope of this one.
thread_local int depth = 0;
} // namespace

BusyScope::BusyScope()
{
    if (depth++ == 0 && handler())
        handler()(true);
}

BusyScope::~BusyScope()
{
    if (--depth == 0 && handler())
        handler()(false);
}

void BusyScope::setHandler(std::function<void(bool)> h)
{
    handler() = std::move(h);
}

} // namespace db
