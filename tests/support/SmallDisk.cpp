/*
 * Mounts a tmpfs of the given size on a temporary folder. On failure it records the error and
 * whether it was EPERM, and it detaches the mount when destroyed. freeBytes() and leaveFree() let
 * a test shrink the free space to a chosen size.
 */
#include "tests/support/SmallDisk.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/statvfs.h>

SmallDisk::SmallDisk(qint64 size)
{
    // Without a folder there is nothing to mount on; the object stays unmounted with the folder's
    // error.
    if (!m_dir.isValid()) {
        m_error = m_dir.errorString();
        return;
    }
    const QByteArray target = QFile::encodeName(m_dir.path());
    // For the default size this reads "size=65536,mode=0700".
    const QByteArray options = "size=" + QByteArray::number(size) + ",mode=0700";
    if (::mount("tramelia-test", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV, options.constData()) ==
        0) {
        m_mounted = true;
        return;
    }
    // errno is read straight after the failed mount, before any other call can change it.
    m_notPermitted = errno == EPERM;
    m_error = QString::fromLocal8Bit(std::strerror(errno));
}

SmallDisk::~SmallDisk()
{
    // MNT_DETACH unmounts even while a file on the disk is still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

qint64 SmallDisk::freeBytes() const
{
    struct statvfs info = {};
    if (::statvfs(QFile::encodeName(m_dir.path()).constData(), &info) != 0)
        return -1;
    // Blocks available to unprivileged writers times the fragment size.
    return static_cast<qint64>(info.f_bavail) * static_cast<qint64>(info.f_frsize);
}

bool SmallDisk::leaveFree(qint64 bytes)
{
    // With 65536 bytes free and 1000 asked, the filler is 64536 bytes. When freeBytes() fails (-1)
    // or less is free than asked, the filler is negative and nothing is written.
    const qint64 filler = freeBytes() - bytes;
    if (filler < 0)
        return false;
    QFile file(filePath(QStringLiteral("enchimento")));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // True only when every filler byte was written and flushed.
    return file.write(QByteArray(filler, 'x')) == filler && file.flush();
}
