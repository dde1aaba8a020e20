#include "db/BusyScope.h"

namespace db {

namespace {
std::function<void(bool)>& handler()
{
    static std::function<void(bool)> h;
    return h;
}
int depth = 0;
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
