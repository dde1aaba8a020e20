#include "db/Connection.h"

#include "core/AppError.h"
#include "db/BusyScope.h"
#include "db/ClientApi.h"
#include "db/ClientLibrary.h"
#include "db/ClusterDetection.h"
#include "db/HostFailover.h"
#include "db/Messages.h"
#include "db/NodeState.h"
#include "db/ParameterBindings.h"
#include "db/ServerErrors.h"
#include "db/ServerWait.h"

#include <QMutex>
#include <QRegularExpression>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <errmsg.h>
#include <string_view>
#include <sys/socket.h>

namespace db {

namespace {

// Bounds on how long a command waits on a server or a network that stops answering. The
// window keeps painting meanwhile and offers Cancelar after two seconds; these end the
// wait on their own. The client library tries a read that timed out three times, so a
// server that hangs is given up after about 45 s; a node that does not answer the
// handshake after 5 s is left for the next one.
constexpr unsigned ConnectTimeoutSeconds = 5;
constexpr unsigned ReadWriteTimeoutSeconds = 15;
// A statement that waits for a lock held by another client ends with the server's lock
// wait error (1205) after this long, before the read timeout, instead of waiting for as
// long as the other client holds it (a day, for a LOCK TABLES, at the server's default).
constexpr std::string_view LockWaitCommand =
    "SET SESSION innodb_lock_wait_timeout = 10, lock_wait_timeout = 10";
// A cancelled statement is first killed on the server, so that a write waiting for a lock
// is never carried out after the user was told it was cancelled; after this long the
// socket is shut all the same, as a server that hangs cannot take the kill.
constexpr int KillGraceMilliseconds = 800;
constexpr unsigned KillTimeoutSeconds = 1;

// Which end of a cancelled call came first: the call's own, or the socket shut under it.
struct CallEnd
{
    QMutex mutex;
    bool done = false;
};

bool runStatement(const ClientApi& a, MYSQL* m, const char* sql)
{
    if (a.real_query(m, sql, static_cast<unsigned long>(qstrlen(sql))) != 0)
        return false;
    if (MYSQL_RES* r = a.store_result(m))
        a.free_result(r);
    return true;
}

} // namespace

Connection::Connection(QObject* parent) : QObject(parent)
{
    QObject::connect(&m_watcher, &QFutureWatcher<Outcome>::finished, this, &Connection::workFinished);
}

Connection::~Connection()
{
    if (m_work == Work::None) {
        closeHandle();
        return;
    }
    // The worker may still be waiting on the server: rather than keep the closing window
    // waiting too, whatever it holds is closed when it ends, by the thread that ends it.
    auto library = m_library;
    const QList<MYSQL_STMT*> statements = m_statements.values();
    MYSQL* const handle = m_handle;
    m_future.then(QtFuture::Launch::Sync, [library, statements, handle](const Outcome& outcome) {
        const ClientApi& a = library->api();
        for (MYSQL_STMT* st : statements)
            a.stmt_close(st);
        if (handle)
            a.close(handle);
        if (outcome.handle)
            a.close(outcome.handle);
    });
}

const ClientApi& Connection::api() const
{
    if (!m_library)
        throw AppError(messages::noConnection(), AppError::Kind::Closed);
    return m_library->api();
}

void Connection::connect()
{
    dropWork();
    closeHandle();
    m_library = ClientLibrary::load(m_libraryLocation);
    open(false);
    m_everConnected = true;
}

int Connection::hostCount() const
{
    try {
        return static_cast<int>(parseHostList(m_hostName).size());
    } catch (const AppError&) {
        return 1;
    }
}

QString Connection::serverName() const
{
    if (!m_handle || m_closed)
        return {};
    try {
        const QList<HostAddress> hosts = parseHostList(m_hostName);
        if (m_currentHost >= 0 && m_currentHost < hosts.size())
            return hosts[m_currentHost].text();
    } catch (const AppError&) {
    }
    return {};
}

void Connection::setSessionVariable(const QString& name, const QString& value)
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_]{1,64}$"));
    if (!plainName.match(name).hasMatch())
        return;
    for (auto& variable : m_sessionVariables) {
        if (variable.first == name) {
            variable.second = value;
            return;
        }
    }
    m_sessionVariables.append({name, value});
}

Connection::Settings Connection::settings(bool failover) const
{
    Settings s{
        {}, failover ? m_currentHost : -1, {}, m_database.toUtf8(), m_user.toUtf8(), m_password.toUtf8(), {}};
    for (const auto& [name, value] : m_sessionVariables) {
        s.sessionCommands.append("SET @" + name.toLatin1() + " = CONVERT(X'" + value.toUtf8().toHex() +
                                 "' USING utf8mb4)");
    }
    try {
        s.hosts = parseHostList(m_hostName);
    } catch (const AppError& e) {
        s.hostError = e;
    }
    return s;
}

Connection::Outcome Connection::openHandle(const ClientApi& a, const Settings& s)
{
    if (s.hostError)
        return {.error = s.hostError};
    // The last host tried is the one that took the connection, when one did.
    Outcome opened;
    const HostFailover::Result tried = HostFailover(s.hosts, s.current).run([&](const HostAddress& host) {
        opened = openHost(a, s, host);
        return opened.error;
    });
    opened.host = tried.host;
    opened.error = tried.error;
    opened.skipped = tried.skipped;
    return opened;
}

Connection::Outcome Connection::openHost(const ClientApi& a, const Settings& s, const HostAddress& host,
                                         unsigned timeoutSeconds)
{
    // A Galera node may hand a new session a thread whose last client lost a write conflict
    // there: the session's first statement, one of the set-up commands, then fails with the
    // deadlock error (1213) that was meant for that other client. Nothing of ours was under
    // way, so a second try, on a fresh thread, is the real answer.
    Outcome opened = openHostOnce(a, s, host, timeoutSeconds);
    if (!opened.ok && opened.error && opened.error->nativeCode() == 1213)
        opened = openHostOnce(a, s, host, timeoutSeconds);
    return opened;
}

Connection::Outcome Connection::openHostOnce(const ClientApi& a, const Settings& s, const HostAddress& host,
                                             unsigned timeoutSeconds)
{
    MYSQL* m = a.init(nullptr);
    if (!m)
        return {.error = AppError(messages::outOfMemory())};
    const unsigned connectTimeout = timeoutSeconds ? timeoutSeconds : ConnectTimeoutSeconds;
    const unsigned readWriteTimeout = timeoutSeconds ? timeoutSeconds : ReadWriteTimeoutSeconds;
    a.options(m, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    a.options(m, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout);
    a.options(m, MYSQL_OPT_READ_TIMEOUT, &readWriteTimeout);
    a.options(m, MYSQL_OPT_WRITE_TIMEOUT, &readWriteTimeout);
    // The library takes "localhost" (and no host) for its unix socket and ignores the port:
    // a port written in the setting means TCP.
    if (host.port != 0) {
        const unsigned tcp = MYSQL_PROTOCOL_TCP;
        a.options(m, MYSQL_OPT_PROTOCOL, &tcp);
    }
    a.options(m, MYSQL_INIT_COMMAND, "SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED");
    a.options(m, MYSQL_INIT_COMMAND, LockWaitCommand.data());
    // A value that does not fit its column is refused, never stored as another number,
    // whatever mode the server was set up with.
    a.options(m, MYSQL_INIT_COMMAND,
              "SET SESSION sql_mode = CONCAT_WS(',', NULLIF(@@SESSION.sql_mode, ''), 'STRICT_ALL_TABLES')");
    // The library copies each command and runs them in order right after logging in.
    for (const QByteArray& command : s.sessionCommands)
        a.options(m, MYSQL_INIT_COMMAND, command.constData());

    // An empty setting is handed on as none, so that the library applies its own default.
    const auto orNull = [](const QByteArray& b) { return b.isEmpty() ? nullptr : b.constData(); };
    const QByteArray hostName = host.host.toUtf8();
    // Found rows, not changed rows: an update that matches its row but changes nothing
    // must not look like a row that another user changed.
    if (!a.real_connect(m, orNull(hostName), orNull(s.user), orNull(s.password), orNull(s.database),
                        host.port, nullptr, CLIENT_FOUND_ROWS)) {
        const Outcome failed{.error = errorFor(a.errnum(m), QString::fromUtf8(a.error(m)))};
        a.close(m);
        return failed;
    }
    a.autocommit(m, 1);
    const ClusterDetection cluster = ClusterDetection::ask(a, m);
    if (cluster.refusal) {
        a.close(m);
        return {.error = cluster.refusal};
    }
    // A node applies the others' commits a moment after they are made: without this a
    // selection or refresh through it could miss a commit made through another node.
    if (cluster.clusterNode && !runStatement(a, m, "SET SESSION wsrep_sync_wait = 1")) {
        const Outcome failed{.error = errorFor(a.errnum(m), QString::fromUtf8(a.error(m)))};
        a.close(m);
        return failed;
    }
    Outcome opened;
    opened.handle = m;
    opened.ok = true;
    opened.clusterNode = cluster.clusterNode;
    return opened;
}

void Connection::open(bool failover)
{
    BusyScope busy;
    // Given up when the user cancels: whatever the worker opens after that it closes.
    struct Opening
    {
        QMutex mutex;
        bool givenUp = false;
        Outcome outcome;
    };
    auto opening = std::make_shared<Opening>();
    const bool ended = ServerWait::run(
        [opening, library = m_library, s = settings(failover)] {
            Outcome opened = openHandle(library->api(), s);
            QMutexLocker lock(&opening->mutex);
            if (opening->givenUp && opened.handle)
                library->api().close(opened.handle);
            else
                opening->outcome = opened;
        },
        [opening] {
            QMutexLocker lock(&opening->mutex);
            opening->givenUp = true;
            return true;
        });
    QMutexLocker lock(&opening->mutex);
    if (!ended) {
        if (opening->outcome.handle)
            m_library->api().close(opening->outcome.handle);
        throw AppError(messages::waitCancelled(), AppError::Kind::Cancelled);
    }
    const Outcome opened = opening->outcome;
    lock.unlock();
    m_skippedHosts = opened.skipped;
    if (opened.error)
        throw *opened.error;
    takeHandle(opened);
}

void Connection::call(const std::function<void()>& blockingCall)
{
    MYSQL* const m = handle();
    const ClientApi& a = api();
    m_cancelled = false;
    auto end = std::make_shared<CallEnd>();
    const int socket = a.get_socket ? static_cast<int>(a.get_socket(m)) : -1;
    // Shuts the socket unless the call has ended by itself: only then is `socket` still ours.
    const auto shut = [end, socket] {
        QMutexLocker lock(&end->mutex);
        if (!end->done && socket >= 0)
            ::shutdown(socket, SHUT_RDWR);
    };
    ++m_callsUnderWay;
    const bool ended = ServerWait::run(
        [&blockingCall, end] {
            blockingCall();
            QMutexLocker lock(&end->mutex);
            end->done = true;
        },
        [this, shut, library = m_library, threadId = a.thread_id(m)] {
            // The order matters: a killed statement is never carried out later. The settings
            // are read only now, when the user cancels: every call would pay for them.
            static_cast<void>(
                QtConcurrent::run([library, s = settings(false), host = std::max(m_currentHost, 0), threadId, shut] {
                    killOnServer(library->api(), s, host, threadId);
                    shut();
                }));
            QTimer::singleShot(KillGraceMilliseconds, this, shut);
            return false;
        });
    --m_callsUnderWay;
    if (!ended) {
        // Killed or cut off: whatever the call did, this connection is done.
        m_cancelled = true;
        m_closed = true;
    }
}

void Connection::killOnServer(const ClientApi& a, const Settings& s, int host, unsigned long threadId)
{
    if (host >= s.hosts.size())
        return;
    const Outcome opened = openHost(a, s, s.hosts[host], KillTimeoutSeconds);
    if (!opened.ok)
        return;
    const QByteArray kill = "KILL CONNECTION " + QByteArray::number(static_cast<qulonglong>(threadId));
    runStatement(a, opened.handle, kill.constData());
    a.close(opened.handle);
}

AppError Connection::failure(unsigned errorNumber, const QString& serverText)
{
    if (std::exchange(m_cancelled, false)) {
        m_closed = true;
        return AppError(messages::waitCancelled(), AppError::Kind::Cancelled, errorNumber)
            .withDetails(errorFor(errorNumber, serverText).details());
    }
    return errorFor(errorNumber, serverText);
}

void Connection::takeHandle(const Outcome& opened)
{
    m_handle = opened.handle;
    m_closed = false;
    m_currentHost = opened.host;
    m_clusterNode = opened.clusterNode;
    emit serverChanged(serverName());
}

void Connection::closeHandle()
{
    if (m_library) {
        for (MYSQL_STMT* st : std::as_const(m_statements))
            m_library->api().stmt_close(st);
    }
    m_statements.clear();
    if (m_handle && m_library)
        m_library->api().close(m_handle);
    m_handle = nullptr;
    m_closed = true;
}

bool Connection::isConnected()
{
    waitForCheck();
    if (!m_handle || m_closed)
        return false;
    BusyScope busy;
    int pinged = 0;
    call([&pinged, &a = api(), m = m_handle] { pinged = a.ping(m); });
    if (pinged != 0) {
        noteError(api().errnum(m_handle));
        m_cancelled = false;
        // Any failed ping means the server is not answering on this handle.
        m_closed = true;
        return false;
    }
    return true;
}

void Connection::reconnect()
{
    if (!m_everConnected)
        return;
    dropWork();
    closeHandle();
    try {
        open(true);
    } catch (const AppError&) {
        emit serverChanged({});
        emit closedAfterFailure();
        throw;
    }
}

void Connection::disconnect()
{
    dropWork();
    closeHandle();
}

bool Connection::checkInBackground()
{
    if (m_callsUnderWay > 0 || m_work != Work::None || m_signalDue != Work::None || !m_handle || m_closed)
        return false;
    auto end = std::make_shared<CallEnd>();
    startWork(Work::Check, [library = m_library, handle = m_handle, clusterNode = m_clusterNode, end] {
        // A cluster node that lost its group still answers a ping: ask it whether it may
        // be used.
        const ClientApi& a = library->api();
        Outcome checked;
        checked.ok = clusterNode ? NodeState::read(a, handle).ready : a.ping(handle) == 0;
        QMutexLocker lock(&end->mutex);
        end->done = true;
        return checked;
    });
    // A server that takes this long to answer is hung, or the network under it is: the
    // socket is shut so that the watch moves on (to the next node of a list) within the
    // connect timeout's bound, instead of the read timeout's three tries.
    const ClientApi& a = api();
    const int socket = a.get_socket ? static_cast<int>(a.get_socket(m_handle)) : -1;
    QTimer::singleShot(std::chrono::seconds(ConnectTimeoutSeconds), this, [end, socket] {
        QMutexLocker lock(&end->mutex);
        if (!end->done && socket >= 0)
            ::shutdown(socket, SHUT_RDWR);
    });
    return true;
}

bool Connection::reconnectInBackground()
{
    if (m_callsUnderWay > 0 || !m_everConnected || m_work != Work::None || m_signalDue != Work::None)
        return false;
    closeHandle();
    startWork(Work::Reconnect,
              [library = m_library, s = settings(true)] { return openHandle(library->api(), s); });
    return true;
}

void Connection::startWork(Work work, std::function<Outcome()> job)
{
    m_work = work;
    m_signalDue = work;
    m_future = QtConcurrent::run(std::move(job));
    m_watcher.setFuture(m_future);
}

void Connection::waitForWork()
{
    if (m_future.isFinished())
        return;
    BusyScope busy;
    // No new work starts meanwhile. Cancelling leaves this work to end by itself; its
    // outcome is applied then, as usual.
    ++m_callsUnderWay;
    const bool ended =
        ServerWait::run([future = m_future]() mutable { future.waitForFinished(); }, [] { return true; });
    --m_callsUnderWay;
    if (!ended)
        throw AppError(messages::waitCancelled(), AppError::Kind::Cancelled);
}

void Connection::waitForCheck()
{
    if (m_work != Work::Check)
        return;
    waitForWork();
    m_work = Work::None;
    // The handle stays, marked closed: the next reconnect closes it.
    if (!m_future.result().ok)
        m_closed = true;
}

void Connection::dropWork()
{
    waitForCheck();
    if (m_work != Work::Reconnect)
        return;
    // A connect or reconnect of the caller's own takes its place.
    waitForWork();
    m_work = Work::None;
    if (MYSQL* opened = m_future.result().handle)
        api().close(opened);
    m_reconnectError.clear();
    m_reconnectDetails.clear();
}

void Connection::workFinished()
{
    waitForCheck();
    if (m_work == Work::Reconnect) {
        m_work = Work::None;
        const Outcome opened = m_future.result();
        if (!opened.error) {
            takeHandle(opened);
        } else {
            m_reconnectError = opened.error->text();
            m_reconnectDetails = opened.error->details();
            emit serverChanged({});
            emit closedAfterFailure();
        }
    }
    switch (std::exchange(m_signalDue, Work::None)) {
    case Work::Check:
        emit checkFinished(m_handle && !m_closed);
        break;
    case Work::Reconnect:
        emit reconnectFinished(std::exchange(m_reconnectError, {}), std::exchange(m_reconnectDetails, {}));
        break;
    case Work::None:
        break;
    }
}

MYSQL* Connection::handle()
{
    waitForCheck();
    if (!m_handle || m_closed) {
        m_lastErrorNumber = CR_SERVER_GONE_ERROR;
        throw errorFor(CR_SERVER_GONE_ERROR, messages::notConnected());
    }
    return m_handle;
}

QString Connection::escape(const QString& text)
{
    const QByteArray in = text.toUtf8();
    QByteArray out(in.size() * 2 + 1, Qt::Uninitialized);
    const unsigned long n = api().real_escape_string(handle(), out.data(), in.constData(), in.size());
    out.truncate(static_cast<qsizetype>(n));
    return QString::fromUtf8(out);
}

void Connection::execute(const QString& sql)
{
    const QByteArray bytes = sql.toUtf8();
    MYSQL* m = handle();
    const ClientApi& a = api();
    BusyScope busy;
    bool ran = false;
    call([&] {
        ran = a.real_query(m, bytes.constData(), static_cast<unsigned long>(bytes.size())) == 0;
        // Statements run here return no rows, but drain any result to keep the handle usable.
        if (ran) {
            if (MYSQL_RES* r = a.store_result(m))
                a.free_result(r);
        }
    });
    if (!ran)
        throwLastError();
}

Connection::WriteResult Connection::executePrepared(const QString& sql, const QVariantList& values)
{
    MYSQL_STMT* st = runPrepared(sql, values);
    return {api().stmt_affected_rows(st), api().stmt_insert_id(st)};
}

MYSQL_STMT* Connection::runPrepared(const QString& sql, const QVariantList& values)
{
    MYSQL* m = handle();
    const ClientApi& a = api();
    BusyScope busy;
    const QByteArray text = sql.toUtf8();
    MYSQL_STMT* st = m_statements.value(text);
    if (!st) {
        st = a.stmt_init(m);
        if (!st)
            throwLastError();
        int prepared = 0;
        call([&] {
            prepared = a.stmt_prepare(st, text.constData(), static_cast<unsigned long>(text.size()));
        });
        if (prepared != 0) {
            const unsigned e = a.stmt_errno(st);
            const QString message = QString::fromUtf8(a.stmt_error(st));
            a.stmt_close(st);
            noteError(e);
            throw failure(e, message);
        }
        m_statements.insert(text, st);
    }
    ParameterBindings bindings(values);
    if (a.stmt_bind_param(st, bindings.data()) != 0)
        throwStatementError(st, sql);
    int executed = 0;
    call([&] { executed = a.stmt_execute(st); });
    if (executed != 0)
        throwStatementError(st, sql);
    return st;
}

void Connection::throwStatementError(MYSQL_STMT* statement, const QString& sql)
{
    const ClientApi& a = api();
    const unsigned e = a.stmt_errno(statement);
    const QString message = QString::fromUtf8(a.stmt_error(statement));
    noteError(e);
    const AppError error = failure(e, message);
    if (m_closed) {
        m_statements.remove(sql.toUtf8());
        a.stmt_close(statement);
    }
    throw error;
}

void Connection::noteError(unsigned errorNumber)
{
    m_lastErrorNumber = errorNumber;
    if (errorKind(errorNumber) == AppError::Kind::ConnectionLost)
        m_closed = true;
}

void Connection::throwLastError(const QString& context)
{
    const unsigned e = m_handle ? api().errnum(m_handle) : CR_SERVER_GONE_ERROR;
    const QString text = m_handle ? QString::fromUtf8(api().error(m_handle)) : QString();
    noteError(e);
    const AppError error = failure(e, text);
    if (context.isEmpty())
        throw error;
    throw error.withText(messages::prefixed(context, error.text()));
}

Transaction::Transaction(Connection& connection) : m_connection(connection)
{
    m_connection.execute(QStringLiteral("START TRANSACTION"));
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        m_connection.execute(QStringLiteral("ROLLBACK"));
    } catch (const AppError&) {
        // The server is gone: it drops the open transaction itself.
    }
}

void Transaction::commit()
{
    m_connection.execute(QStringLiteral("COMMIT"));
    m_done = true;
}

} // namespace db
