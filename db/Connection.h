#pragma once

#include "core/AppError.h"
#include "db/HostList.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QHash>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>

struct ClientApi;
struct st_mysql;
struct st_mysql_stmt;

namespace db {

class ClientLibrary;

// The one connection to the database server. Its settings are taken by the next connect;
// the port is always the client library's default and the client character set is full
// UTF-8. Every stored row is committed at once (autocommit) unless a Transaction is open;
// isolation is read committed. Failures throw AppError with a Portuguese text that
// includes the server's own message, the kind of failure and the server's error number.
//
// The host may be a list of servers that hold the same data (a Galera cluster): connecting
// takes the first that answers, in order; reconnecting tries the hosts after the one that
// was lost first. A Galera node that answers but is out of its group (not ready, not
// Primary, not Synced) counts as one that does not answer: connecting passes it over, the
// watch's check asks the node's state rather than pinging it, and its refusal of a
// statement (1047) marks the connection closed like a lost one. On a Galera node every
// read waits until the node has applied every commit the group made before it, so a copy
// sees what another copy stored through another node. A port in the setting means TCP,
// also for "localhost".
class Connection : public QObject
{
    Q_OBJECT

public:
    explicit Connection(QObject* parent = nullptr);
    ~Connection() override;

    void setLibraryLocation(const QString& path) { m_libraryLocation = path; }
    void setHostName(const QString& host) { m_hostName = host; }
    void setDatabase(const QString& database) { m_database = database; }
    void setUser(const QString& user) { m_user = user; }
    void setPassword(const QString& password) { m_password = password; }
    // A user variable (@name) that every session of this connection starts with, set again
    // by each connect and reconnect, before any statement. The name is letters, digits and
    // _ (any other is ignored); the value travels as the hex of its UTF-8 bytes, so no
    // character of it reaches the statement's text. Taken by the next connect.
    void setSessionVariable(const QString& name, const QString& value);
    QString libraryLocation() const { return m_libraryLocation; }
    QString hostName() const { return m_hostName; }
    // How many servers the host setting lists (1 for a single name or an empty one).
    int hostCount() const;
    // The server of the open connection as the host setting names it; empty when closed.
    QString serverName() const;
    // The hosts that the last connect or reconnect tried and passed over, in the order
    // tried, each with why; also after it failed.
    QList<SkippedHost> skippedHosts() const { return m_skippedHosts; }
    // Whether the open connection is to a node of a Galera cluster.
    bool isClusterNode() const { return m_clusterNode && !m_closed; }
    // The server's or client library's number for the last failed call, read right after
    // the call threw (the error thrown carries it too).
    unsigned lastErrorNumber() const { return m_lastErrorNumber; }

    void connect();
    // True while the client connection exists and the server still answers; a connection
    // the server dropped is marked closed here, so the watch can act on it. Asks the
    // server on this thread: it waits as long as the server takes to answer.
    bool isConnected();
    // Whether a connection is in place as far as this copy knows, without asking the server.
    [[nodiscard]] bool isOpen() const { return m_handle && !m_closed; }
    // Does nothing if no connection was ever made; otherwise closes and opens it again.
    // On failure every query on the connection is closed and the error is thrown.
    void reconnect();
    void disconnect();

    // The watch's work, done on a worker thread so that a server that hangs never freezes
    // the window; one piece of work at a time, each ending with its signal. A command that
    // needs the connection meanwhile waits for a check to end, and fails at once while a
    // reconnect is under way (the connection is closed until the new one is in place).
    //
    // Asks the server whether it still answers; checkFinished tells. False, with no
    // signal, when there is no open connection to ask about or other work is under way.
    bool checkInBackground();
    // Closes the connection and opens a new one; reconnectFinished tells. False, with no
    // signal, when no connection was ever made or other work is under way.
    bool reconnectInBackground();

    // For the data layer's own use.
    const ClientApi& api() const;
    st_mysql* handle(); // throws when not connected
    // Runs `blockingCall`, calls of the client library on the open handle that wait for
    // the server, so that the window never freezes (see ServerWait). When the user cancels
    // the wait, the statement is killed on the server through a second connection and the
    // socket shut, so the call ends at once; the connection is then closed, and the error
    // the caller reports next is the cancellation.
    void call(const std::function<void()>& blockingCall);
    QString escape(const QString& text);
    void execute(const QString& sql);
    struct WriteResult
    {
        quint64 affectedRows = 0; // rows found by the statement's condition
        quint64 insertId = 0;
    };
    // Runs a statement with `?` placeholders; the values travel apart from the text, so no
    // value can change what the statement does. Prepared once per text and kept.
    WriteResult executePrepared(const QString& sql, const QVariantList& values);
    // The same for a statement that returns rows: the statement, executed, with its rows
    // waiting to be fetched by the caller (see PreparedSelect).
    st_mysql_stmt* runPrepared(const QString& sql, const QVariantList& values);
    // Throws the error that the last call on `statement` (prepared from `sql`) left, after
    // marking the connection closed when the error says the server is gone.
    [[noreturn]] void throwStatementError(st_mysql_stmt* statement, const QString& sql);
    // Throws the error that the last call on the handle left, after marking the connection
    // closed when the error says the server is gone.
    [[noreturn]] void throwLastError(const QString& context = {});
    // Marks the connection closed when `errorNumber` is a lost-connection error (see
    // ServerErrors).
    void noteError(unsigned errorNumber);

signals:
    // Emitted when a reconnect failed: the queries close themselves.
    void closedAfterFailure();
    void checkFinished(bool connected);
    // `error` is the failure's text, `details` the server's own words; both empty when the
    // new connection is in place.
    void reconnectFinished(const QString& error, const QString& details);
    // A new connection is in place (`server` as serverName()), or none is (empty).
    void serverChanged(const QString& server);

private:
    struct Settings
    {
        QList<HostAddress> hosts;
        // The host to fail over from, by index; -1 to start at the first.
        int current = -1;
        // Why the host setting cannot be read; none when it can.
        std::optional<AppError> hostError;
        QByteArray database, user, password;
        QList<QByteArray> sessionCommands; // run by the library on every open
    };
    // What a piece of work found: for a check, whether the server answered; for an open,
    // the new handle or why there is none.
    struct Outcome
    {
        st_mysql* handle = nullptr;
        bool ok = false;
        std::optional<AppError> error{}; // why an open failed
        int host = -1;
        bool clusterNode = false;
        QList<SkippedHost> skipped{}; // by an open: the hosts tried before, and why each failed
    };
    enum class Work
    {
        None,
        Check,
        Reconnect
    };

    // `failover`: the hosts after the last one used come first.
    Settings settings(bool failover) const;
    // Touches nothing but its arguments, so that it can run on a worker thread.
    static Outcome openHandle(const ClientApi& api, const Settings& settings);
    static Outcome openHost(const ClientApi& api, const Settings& settings, const HostAddress& host,
                            unsigned timeoutSeconds = 0);
    static Outcome openHostOnce(const ClientApi& api, const Settings& settings, const HostAddress& host,
                                unsigned timeoutSeconds);
    // Ends connection `threadId` on the server of `settings`' host `host`, the open
    // connection's, as a cancelled wait asks.
    static void killOnServer(const ClientApi& api, const Settings& settings, int host,
                             unsigned long threadId);
    // The error to throw for the server's `errorNumber`: the cancellation instead, when the
    // user cancelled the call that failed.
    AppError failure(unsigned errorNumber, const QString& serverText);

    void open(bool failover);
    void takeHandle(const Outcome& opened);
    void closeHandle();
    void startWork(Work work, std::function<Outcome()> job);
    // Waits for the watch's work without freezing the window; throws when the user cancels.
    void waitForWork();
    void waitForCheck();
    void dropWork();
    void workFinished();

    QString m_libraryLocation, m_hostName, m_database, m_user, m_password;
    QList<std::pair<QString, QString>> m_sessionVariables;
    std::shared_ptr<const ClientLibrary> m_library;
    st_mysql* m_handle = nullptr;
    bool m_everConnected = false;
    bool m_closed = true;
    int m_currentHost = -1;
    bool m_clusterNode = false;
    unsigned m_lastErrorNumber = 0;
    QList<SkippedHost> m_skippedHosts;
    QHash<QByteArray, st_mysql_stmt*> m_statements;
    // A call of a command is waiting for the server (the watch keeps out meanwhile), and
    // whether the user cancelled the last one.
    int m_callsUnderWay = 0;
    bool m_cancelled = false;

    // Work whose outcome is not yet applied; the worker uses only the handle it was given
    // and the library's functions, and this thread leaves that handle alone until the work
    // has ended.
    Work m_work = Work::None;
    // The signal that the end of the last work still owes (its outcome may be applied
    // before, by a command that waited for it).
    Work m_signalDue = Work::None;
    QString m_reconnectError, m_reconnectDetails;
    QFuture<Outcome> m_future;
    QFutureWatcher<Outcome> m_watcher;
};

// Groups several writes: they all reach the server or none does. A Transaction that is
// not committed rolls back when it goes out of scope.
class Transaction
{
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& m_connection;
    bool m_done = false;
};

} // namespace db
