#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>

// Finds a running copy of the program by a fixed identity and brings its main window to
// the front. The copy that owns the identity listens on a local socket named after it,
// from the moment its main window exists; a lock file beside the socket says which copy
// owns it, so that a second copy never takes the name from a live first one, and a copy
// killed without cleaning up leaves nothing that blocks the next start.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(const QString& name = QStringLiteral("TfrmTramelia"), QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when a copy's main window exists and its copy answers.
    [[nodiscard]] bool isAnotherRunning() const;
    // Asks the running copy to restore and raise its main window; true once it has.
    [[nodiscard]] bool activateRunning() const;
    // Takes the identity for this copy's main window. When a live copy holds it already,
    // this copy keeps trying quietly and takes over once that copy has ended.
    void listen(QWidget* mainWindow);

    // The per-user name of the local socket and the path of the lock file guarding it.
    [[nodiscard]] const QString& serverName() const { return m_serverName; }
    [[nodiscard]] QString lockFileName() const;

signals:
    // The main window has been restored and raised at another copy's request.
    void activated();

private:
    bool takeName();
    void acceptConnection();
    void activateWindow();

    QString m_serverName;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
    QTimer m_retry;
    QPointer<QWidget> m_window;
};
