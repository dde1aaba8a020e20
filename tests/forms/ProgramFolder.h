#pragma once

#include <QString>
#include <QTemporaryDir>

// A folder laid out as the program's own: pgmq.ini and a client library file beside
// where the executable would be.
class ProgramFolder
{
public:
    ProgramFolder();
    [[nodiscard]] QString path() const { return m_dir.path(); }
    void writeIni(const QString& text);
    // Links the system's client library into the folder under `name`.
    void addLibrary(const QString& name);
    // A pgmq.ini that reaches the test server as root, with the access password "804279"
    // (a light hash, for speed) and `extra` appended.
    static QString iniFor(const QString& database, const QString& password);
    // The [Acesso] section alone, with the password "804279".
    static QString acessoSection();

private:
    QTemporaryDir m_dir;
};
