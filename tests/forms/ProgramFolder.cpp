/*
 * Lays out a temporary folder as the program's own. It writes pgmq.ini, whose text comes from
 * iniFor or acessoSection, and links the system client library into it under a chosen name.
 */
#include "tests/forms/ProgramFolder.h"

#include "config/AccessPassword.h"
#include "tests/support/TestDb.h"

#include <QFile>

ProgramFolder::ProgramFolder() = default;

void ProgramFolder::writeIni(const QString& text)
{
    QFile f(m_dir.filePath(QStringLiteral("pgmq.ini")));
    // Truncate replaces any ini written earlier in the same folder.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

void ProgramFolder::addLibrary(const QString& name)
{
    QVERIFY(QFile::link(testdb::systemClientLibrary(), m_dir.filePath(name)));
}

QString ProgramFolder::iniFor(const QString& database, const QString& password)
{
    // CRLF line endings, with the [Acesso] section added after the [Servidor] keys.
    return QStringLiteral("[Servidor]\r\nHostName=localhost\r\nDatabase=%1\r\nUser=root\r\nPassword=%2\r\n")
               .arg(database, password) +
           acessoSection();
}

QString ProgramFolder::acessoSection()
{
    return QStringLiteral("[Acesso]\r\nSenha=%1\r\n")
        .arg(AccessPassword::makeHash(QStringLiteral("804279"), QByteArray(16, 's'), 1000));
}
