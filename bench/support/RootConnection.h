#pragma once

#include "bench/support/ClientSession.h"
#include "db/Connection.h"

#include <QString>

// Where a benchmark's server is and how its root logs in: the host setting (one server or
// a cluster's list), the client options file the server scripts wrote, the database.
struct BenchServer
{
    QString hosts;
    QString rootCnf;
    QString database;
};

// The program's own connection class logged in as that root, through the system's client
// library: what every benchmark that drives the program's code opens.
inline void connectAsRoot(db::Connection& connection, const BenchServer& server)
{
    connection.setLibraryLocation(QStringLiteral(TRAMELIA_SYSTEM_CLIENT_LIBRARY));
    connection.setHostName(server.hosts);
    connection.setUser(QStringLiteral("root"));
    connection.setPassword(rootPasswordIn(server.rootCnf));
    connection.setDatabase(server.database);
    connection.connect();
}
