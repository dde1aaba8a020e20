#pragma once

#include <QString>

class IniFile;
namespace db {
class Connection;
}

// Where the server is: section Servidor of pgmq.ini (see ProgramFiles::settingsFile). A
// missing key (or file) reads as empty and is handed on as it is; a file that cannot be
// read, a value holding a NUL and a HostName of commas alone are refused with a
// SettingsError.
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
    // The entries of the connection's host setting that its last connect passed over (a
    // bad port or address, a name that does not resolve, a server that did not answer or
    // refused), each with why, as one line for the user; empty when none was. Meaningful
    // after a failed connect too.
    static QString skippedHostsNotice(const db::Connection& connection);
};

namespace ProgramFiles {

// The settings file: the program's folder followed by "pgmq.ini".
QString settingsPath(const QString& programFolder);
// Where an installed copy keeps its settings for every user of the machine; empty where
// there is no such place (Windows).
QString systemSettingsPath();
// The settings file the program reads: the one in its folder when it is there (so a copied
// folder works as it always did), otherwise the system-wide one when that is there,
// otherwise the one in its folder, which then reads as empty.
QString settingsFile(const QString& programFolder, const QString& systemFile = systemSettingsPath());
// One line naming the settings file `file` and saying when it is missing or unreadable.
QString settingsNote(const QString& file);
// The client library in the program's folder: the MariaDB file when it is there,
// otherwise the MySQL one (whether it exists or not: connecting then says it is missing).
QString clientLibrary(const QString& programFolder);
QString preferredLibraryName();
QString fallbackLibraryName();

} // namespace ProgramFiles
