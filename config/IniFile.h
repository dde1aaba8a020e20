#pragma once

#include <QHash>
#include <QString>

// A read-only reader of Windows-style INI files. Sections and keys match without regard to
// letter case; a value is the text after the first "=" with surrounding blanks trimmed and
// one pair of matching surrounding quotes removed, and nothing else is interpreted: "\",
// ",", ";" and "#" inside a value come through as written. The bytes are read as UTF-8
// (with or without a byte-order mark) and as Windows-1252 when they are not valid UTF-8.
// Lines starting with ";" or "#" are comments. A missing or unreadable file reads every
// key as empty. The file is never written.
class IniFile
{
public:
    explicit IniFile(const QString& path);
    static IniFile fromBytes(const QByteArray& bytes);

    [[nodiscard]] QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    [[nodiscard]] bool exists() const { return m_exists; }

private:
    IniFile() = default;
    void parse(const QByteArray& bytes);

    bool m_exists = false;
    // Keyed by "section\nkey" in case-folded form; the first occurrence wins, as on Windows.
    QHash<QString, QString> m_values;
};
