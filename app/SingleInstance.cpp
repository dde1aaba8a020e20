#include "app/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// How long a start waits for a running copy before taking it for gone or hung.
constexpr int answerTimeoutMs = 3000;
// How often a copy started beside a running one checks whether it can take the name.
constexpr int retryIntervalMs = 500;

const QByteArray pingRequest = QByteArrayLiteral("ping\n");
const QByteArray pingReply = QByteArrayLiteral("pong\n");
const QByteArray activateRequest = QByteArrayLiteral("activate\n");
const QByteArray activateReply = QByteArrayLiteral("activated\n");

// Local socket names are shared by every user of the machine (a path under the temporary
// folder on Unix, a machine-wide pipe on Windows), so each user gets a name of their own.
QString perUserName(const QString& name)
{
#ifdef Q_OS_UNIX
    return name + u'-' + QString::number(::getuid());
#else
    return name + u'-' + qEnvironmentVariable("USERNAME");
#endif
}

// Sends one request to the running copy and waits for its one-line reply.
bool exchange(const QString& serverName, const QByteArray& request, const QByteArray& reply)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(answerTimeoutMs)) {
        return false;
    }
    socket.write(request);
    if (!socket.waitForBytesWritten(answerTimeoutMs)) {
        return false;
    }
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(answerTimeoutMs)) {
            return false;
        }
    }
    return socket.readLine() == reply;
}

} // namespace

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : QObject(parent), m_serverName(perUserName(name))
{
    m_lock = std::make_unique<QLockFile>(lockFileName());
    // The owner holds the lock for as long as it runs: only a dead owner makes it stale,
    // never its age.
    m_lock->setStaleLockTime(0);
    m_retry.setInterval(retryIntervalMs);
    connect(&m_retry, &QTimer::timeout, this, [this] {
        if (takeName()) {
            m_retry.stop();
        }
    });
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnection);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockFileName() const
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
        .filePath(m_serverName + QStringLiteral(".lock"));
}

bool SingleInstance::isAnotherRunning() const
{
    // A socket left by a killed copy refuses the connection; a live copy answers.
    return exchange(m_serverName, pingRequest, pingReply);
}

bool SingleInstance::activateRunning() const
{
    return exchange(m_serverName, activateRequest, activateReply);
}

void SingleInstance::listen(QWidget* mainWindow)
{
    m_window = mainWindow;
    if (!takeName()) {
        m_retry.start();
    }
}

bool SingleInstance::takeName()
{
    if (m_server.isListening()) {
        return true;
    }
    // Only the lock's holder may touch the socket: removing it while another live copy
    // listens would silently take its name.
    if (!m_lock->tryLock(0)) {
        return false;
    }
    // We hold the lock, so a socket file still there was left by a copy that died.
    QLocalServer::removeServer(m_serverName);
    if (!m_server.listen(m_serverName)) {
        qWarning("SingleInstance: cannot listen on %s: %s", qPrintable(m_serverName),
                 qPrintable(m_server.errorString()));
        m_lock->unlock();
        m_retry.stop();
        return false;
    }
    return true;
}

void SingleInstance::acceptConnection()
{
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                const QByteArray request = socket->readLine();
                if (request == pingRequest) {
                    socket->write(pingReply);
                } else if (request == activateRequest && m_window) {
                    activateWindow();
                    socket->write(activateReply);
                }
            }
            socket->flush();
        });
    }
}

void SingleInstance::activateWindow()
{
    // Restore from the task bar keeping a maximised window maximised, as the desktop's own
    // restore does; a hidden window is shown.
    if (m_window->isMinimized()) {
        m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    }
    if (!m_window->isVisible()) {
        m_window->show();
    }
    m_window->raise();
    m_window->activateWindow();
    emit activated();
}
