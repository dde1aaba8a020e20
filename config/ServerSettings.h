#pragma once

#include <QString>

class IniFile;
namespace db {
class Connection;
}

// Where the server is: section Servidor of pgmq.ini, beside the executable. A missing key
// (or file) reads as empty and is handed on as it is; a file that cannot be read, a value
// holding a NUL and a HostName of commas alone are refused with a SettingsError.
struct ServerSettings
{
    QString hostName;
    QString database;
    QString user;
    QString password;

    // Throws SettingsError as described above.
    static ServerSettings fromIni(const IniFile& ini);
    // Hands the settings to the connection, in the order host, database, user, password.
    void applyTo(db::Connection& connection) const;

    // Connects as the program does: the client library of the program's folder and the
    // server settings of `ini`. Throws SettingsError before trying when the settings cannot
    // be used, otherwise what connecting throws.
    static void connect(db::Connection& connection, const QString& programFolder, const IniFile& ini);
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
