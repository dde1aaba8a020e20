#include "config/IniFile.h"

#include "config/Messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <QStringDecoder>

namespace {

QString decode(QByteArrayView bytes)
{
    // Notepad's "Unicode" is UTF-16 with a byte-order mark; read as bytes it would be a
    // NUL after every letter and no key would match.
    if (const auto marked = QStringConverter::encodingForData(bytes);
        marked && *marked != QStringConverter::Utf8) {
        QStringDecoder decoder(*marked);
        return decoder.decode(bytes);
    }
    // An editor may put the byte-order mark before text that is not UTF-8 after all (one
    // character typed in an old code page): it is dropped before the encoding is judged,
    // so that it never turns into text in front of the first section.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes = bytes.sliced(3);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Not valid UTF-8: the file was saved by an older Windows editor.
    QStringDecoder cp1252("windows-1252");
    if (cp1252.isValid())
        return cp1252.decode(bytes);
    return QString::fromLatin1(bytes);
}

QString entryKey(const QString& section, const QString& key)
{
    return section.trimmed().toCaseFolded() + QLatin1Char('\n') + key.trimmed().toCaseFolded();
}

QString unquoted(QString value)
{
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

IniFile::IniFile(const QString& path) : m_path(path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A file that is there and cannot be read must not pass for a missing one: the
        // program would then log in with empty settings and never say why.
        if (QFileInfo(path).exists()) {
            m_exists = true;
            m_readError = config::messages::arquivoIlegivel(shownName(), file.errorString());
        }
        return;
    }
    m_exists = true;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_readError = config::messages::arquivoIlegivel(shownName(), file.errorString());
        return;
    }
    parse(bytes);
}

QString IniFile::shownName() const
{
    return m_path.isEmpty() ? QStringLiteral("pgmq.ini") : QDir::toNativeSeparators(m_path);
}

IniFile IniFile::fromBytes(const QByteArray& bytes)
{
    IniFile ini;
    ini.m_exists = true;
    ini.parse(bytes);
    return ini;
}

void IniFile::parse(const QByteArray& bytes)
{
    const QString text = decode(bytes);
    QString section;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
            continue;
        if (trimmed.startsWith(QLatin1Char('['))) {
            const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
            section = trimmed.mid(1, close < 0 ? -1 : close - 1);
            continue;
        }
        const qsizetype eq = trimmed.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString k = entryKey(section, trimmed.left(eq));
        if (!m_values.contains(k))
            m_values.insert(k, unquoted(trimmed.mid(eq + 1).trimmed()));
    }
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const
{
    return m_values.value(entryKey(section, key), defaultValue);
}
