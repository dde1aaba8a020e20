#pragma once

#include "db/ClientApi.h"

#include <QVariantList>
#include <deque>
#include <vector>

namespace db {

// The values of a prepared statement's `?` placeholders in the client library's form.
// Keeps every bound value alive, at a fixed address, until the statement has run: it
// lives as long as the call that executes the statement.
class ParameterBindings
{
public:
    explicit ParameterBindings(const QVariantList& values);
    ParameterBindings(const ParameterBindings&) = delete;
    ParameterBindings& operator=(const ParameterBindings&) = delete;
    MYSQL_BIND* data() { return m_binds.empty() ? nullptr : m_binds.data(); }

private:
    void bind(MYSQL_BIND& b, const QVariant& v);

    std::vector<MYSQL_BIND> m_binds;
    std::deque<long long> m_ints;
    std::deque<double> m_doubles;
    std::deque<MYSQL_TIME> m_times;
    std::deque<QByteArray> m_strings;
};

} // namespace db
