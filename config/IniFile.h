#pragma once

#include <QHash>
#include <QString>

// A read-only reader of Windows-style INI files. Sections and keys match without regard to
// letter case; a value is the text after the first "=" with surrounding blanks trimmed and
// one pair of matching surrounding quotes removed, and nothing else is interpreted: "\",
// ",", ";" and "#" inside a value come through as written. The bytes are read as UTF-16
// when they start with its byte-order mark (what Windows editors save as "Unicode"),
// otherwise as UTF-8 (with or without a byte-order mark) and as Windows-1252 when they are
// not valid UTF-8. Lines starting with ";" or "#" are comments. A missing file reads every
// key as empty; so does a file that exists and cannot be read, which readError() then
// explains. The file is never written.
class IniFile
{
public:
    explicit IniFile(const QString& path);
    static IniFile fromBytes(const QByteArray& bytes);

    [[nodiscard]] QString readString(const QString& section, const QString& key,
                                     const QString& defaultValue = {}) const;
    [[nodiscard]] bool exists() const { return m_exists; }
    // Empty unless the file exists and could not be read: then what to tell the user, with
    // the file's name and the reason.
    [[nodiscard]] const QString& readError() const { return m_readError; }
    // The file as the user names it: its path in the system's own form, or "pgmq.ini" for
    // settings that came from memory.
    [[nodiscard]] QString shownName() const;

private:
    IniFile() = default;
    void parse(const QByteArray& bytes);

    QString m_path;
    bool m_exists = false;
    QString m_readError;
    // Keyed by "section\nkey" in case-folded form; the first occurrence wins, as on Windows.
    QHash<QString, QString> m_values;
};
