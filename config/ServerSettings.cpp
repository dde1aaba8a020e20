#include "config/ServerSettings.h"

#include "config/IniFile.h"
#include "config/Messages.h"
#include "config/SettingsError.h"
#include "db/Connection.h"

#include <QDir>
#include <QFileInfo>

ServerSettings ServerSettings::fromIni(const IniFile& ini)
{
    if (!ini.readError().isEmpty())
        throw SettingsError(ini.readError());
    const QString section = QStringLiteral("Servidor");
    const auto read = [&](const QString& key) {
        QString value = ini.readString(section, key);
        // The client library takes each value as a C string: a NUL would end it there and
        // the program would log in with what stands before it.
        if (value.contains(QChar(u'\0')))
            throw SettingsError(config::messages::caractereNulo(ini.shownName(), key));
        return value;
    };
    ServerSettings settings{read(QStringLiteral("HostName")), read(QStringLiteral("Database")),
                            read(QStringLiteral("User")), read(QStringLiteral("Password"))};
    // An empty value means the client library's default host; commas with no name between
    // them are a list whose names were lost, not a wish for the default.
    if (settings.hostName.contains(QLatin1Char(',')) &&
        settings.hostName.split(QLatin1Char(',')).join(QString()).trimmed().isEmpty())
        throw SettingsError(config::messages::hostNameSemServidor(ini.shownName()));
    return settings;
}

void ServerSettings::applyTo(db::Connection& connection) const
{
    connection.setHostName(hostName);
    connection.setDatabase(database);
    connection.setUser(user);
    connection.setPassword(password);
}

void ServerSettings::connect(db::Connection& connection, const QString& programFolder, const IniFile& ini)
{
    connection.setLibraryLocation(ProgramFiles::clientLibrary(programFolder));
    fromIni(ini).applyTo(connection);
    connection.connect();
}

namespace ProgramFiles {

namespace {
QString inFolder(const QString& folder, const QString& name)
{
    return QDir(folder).filePath(name);
}
} // namespace

QString settingsPath(const QString& programFolder)
{
    return inFolder(programFolder, QStringLiteral("pgmq.ini"));
}

QString preferredLibraryName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("libmariadb.dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("libmariadb.3.dylib");
#else
    return QStringLiteral("libmariadb.so.3");
#endif
}

QString fallbackLibraryName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("libmysql.dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("libmysqlclient.21.dylib");
#else
    return QStringLiteral("libmysqlclient.so.21");
#endif
}

QString clientLibrary(const QString& programFolder)
{
    const QString preferred = inFolder(programFolder, preferredLibraryName());
    if (QFileInfo::exists(preferred))
        return preferred;
    return inFolder(programFolder, fallbackLibraryName());
}

} // namespace ProgramFiles
