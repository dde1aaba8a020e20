#pragma once

#include <QString>

class IniFile;
namespace db {
class Connection;
}

// Where the server is: section Servidor of pgmq.ini, beside the executable. A missing key
// (or file) reads as empty and is handed on as it is.
struct ServerSettings
{
    QString hostName;
    QString database;
    QString user;
    QString password;

    static ServerSettings fromIni(const IniFile& ini);
    // Hands the settings to the connection, in the order host, database, user, password.
    void applyTo(db::Connection& connection) const;

    // Connects as the program does: the client library of the program's folder and the
    // server settings of `ini`. Throws what connecting throws.
    static void connect(db::Connection& connection, const QString& programFolder, const IniFile& ini);
    // The entries of the connection's host setting that its last connect passed over (a
    // bad port or address, a name that does not resolve, a server that did not answer or
    // refused), each with why, as one line for the user; empty when none was. Meaningful
    // after a failed connect too.
    static QString skippedHostsNotice(const db::Connection& connection);
};

namespace ProgramFiles {

// The settings file: the program's folder followed by "pgmq.ini".
QString settingsPath(const QString& programFolder);
// The client library in the program's folder: the MariaDB file when it is there,
// otherwise the MySQL one (whether it exists or not: connecting then says it is missing).
QString clientLibrary(const QString& programFolder);
QString preferredLibraryName();
QString fallbackLibraryName();

} // namespace ProgramFiles
