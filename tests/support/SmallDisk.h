#pragma once

#include <QString>
#include <QTemporaryDir>

// A file system of a few kilobytes (tmpfs) mounted on a folder of its own, so that a test
// can fill a disk while a file is being written, as a real full disk does. Mounting needs
// the right to (root in the test runs); without it notPermitted() says so and the test
// skips. Unmounted when it goes.
class SmallDisk
{
public:
    explicit SmallDisk(qint64 size = qint64{64} * 1024);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    [[nodiscard]] bool mounted() const { return m_mounted; }
    [[nodiscard]] bool notPermitted() const { return m_notPermitted; }
    [[nodiscard]] const QString& error() const { return m_error; }
    [[nodiscard]] QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // Bytes still free for a file's contents.
    [[nodiscard]] qint64 freeBytes() const;
    // Writes a filler file so that about `bytes` stay free (the file system counts whole
    // pages). False when it cannot.
    bool leaveFree(qint64 bytes);

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
    bool m_notPermitted = false;
    QString m_error;
};
