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

QString ServerSettings::skippedHostsNotice(const db::Connection& connection)
{
    QStringList entries;
    // Entries that name no server first: they were never tried.
    const QList<db::SkippedHost> skipped =
        db::readHostSetting(connection.hostName()).skipped + connection.skippedHosts();
    for (const db::SkippedHost& s : skipped) {
        // An empty setting names no entry: the library's default server was tried.
        if (!s.entry.isEmpty())
            entries << config::messages::servidorIgnorado(s.entry, s.reason);
    }
    return entries.isEmpty() ? QString() : config::messages::servidoresIgnorados(entries);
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

QString systemSettingsPath()
{
#if defined(Q_OS_WIN)
    return {};
#else
    return QStringLiteral("/etc/tramelia/pgmq.ini");
#endif
}

QString settingsFile(const QString& programFolder, const QString& systemFile)
{
    const QString beside = settingsPath(programFolder);
    if (!QFileInfo::exists(beside) && !systemFile.isEmpty() && QFileInfo::exists(systemFile))
        return systemFile;
    return beside;
}

QString settingsNote(const QString& file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return config::messages::configuracaoAusente(file);
    if (!info.isReadable())
        return config::messages::configuracaoIlegivel(file);
    return config::messages::configuracaoLida(file);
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
