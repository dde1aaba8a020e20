#include "core/WholeFile.h"

#include "core/AppError.h"
#include "core/Messages.h"

#include <QFileInfo>
#include <QSaveFile>

namespace core {

namespace {

// Gathers the writes into large blocks and hands each block to the unbuffered file until
// all of it is taken: a write that a full disk cuts short comes back from the file as a
// smaller count with no error, so the rest is written again, which then fails with the
// system's reason. Once a write fails, all later ones do.
class CheckedWrites : public QIODevice
{
public:
    explicit CheckedWrites(QFileDevice& file) : m_file(file) { open(QIODevice::WriteOnly); }
    [[nodiscard]] bool isSequential() const override { return true; }
    // Writes what is still held; false when any write failed.
    bool finish() { return !m_failed && pass(); }
    // Bytes handed over, all of them in the file after finish() succeeded.
    [[nodiscard]] qint64 given() const { return m_given; }

protected:
    qint64 readData(char* /*data*/, qint64 /*maxSize*/) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (m_failed)
            return -1;
        m_held.append(data, size);
        m_given += size;
        if (m_held.size() >= blockSize && !pass())
            return -1;
        return size;
    }

private:
    static constexpr qsizetype blockSize = qsizetype{64} * 1024;

    bool pass()
    {
        for (qsizetype done = 0; done < m_held.size();) {
            const qint64 written = m_file.write(m_held.constData() + done, m_held.size() - done);
            if (written <= 0) {
                m_failed = true;
                return false;
            }
            done += written;
        }
        m_held.clear();
        return true;
    }

    QFileDevice& m_file;
    QByteArray m_held;
    qint64 m_given = 0;
    bool m_failed = false;
};

// Why a file was not written whole: a full disk in the user's words, anything else as the
// system says it.
QString writeFailure(const QFileDevice& file)
{
    switch (file.error()) {
    case QFileDevice::ResourceError:
        return core::messages::discoCheio();
    case QFileDevice::NoError:
        return core::messages::gravadoEmParte();
    default:
        return file.errorString();
    }
}

} // namespace

void writeWholeFile(const QString& path, const std::function<void(QIODevice& file)>& write)
{
    checkRegularFileTarget(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw AppError(messages::naoGravou(path, file.errorString()));
    CheckedWrites checked(file);
    write(checked);
    // What reached the disk must be everything that was handed over, whatever the pattern
    // of writes: a disk that fills midway takes part of a large write without an error.
    if (!checked.finish() || file.size() != checked.given())
        throw AppError(messages::naoGravou(path, writeFailure(file)));
    if (!file.commit())
        throw AppError(messages::naoGravou(path, file.errorString()));
}

void checkRegularFileTarget(const QString& path)
{
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        throw AppError(messages::naoGravou(path, messages::naoEArquivoComum()));
}

} // namespace core
