#include "db/ServerWait.h"

#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>
#include <utility>
#include <vector>

namespace db {

struct ServerWait::Call::State
{
    QMutex mutex;
    QWaitCondition ended;
    bool done = false;
    bool cancelled = false;
    std::function<bool()> cancel;
    std::vector<std::pair<QPointer<QObject>, std::function<void()>>> listeners;

    void finish()
    {
        std::vector<std::pair<QPointer<QObject>, std::function<void()>>> toCall;
        {
            QMutexLocker lock(&mutex);
            done = true;
            toCall.swap(listeners);
            ended.wakeAll();
        }
        for (auto& [context, f] : toCall) {
            if (context)
                QMetaObject::invokeMethod(context, std::move(f), Qt::QueuedConnection);
        }
    }
};

namespace {

ServerWait::Waiter* s_waiter = nullptr;
QThread* s_waiterThread = nullptr;
int s_waiting = 0;

// A pool of its own: calls stuck on a server that hangs must not take the threads that
// the rest of the program runs its work on.
QThreadPool& pool()
{
    static QThreadPool* p = [] {
        auto* created = new QThreadPool;
        created->setMaxThreadCount(16);
        created->setExpiryTimeout(60000);
        return created;
    }();
    return *p;
}

// Most calls end in well under this: waiting for them here spares an event loop per call,
// and the window cannot be seen to stop in so short a time.
constexpr unsigned long QuickCallMilliseconds = 30;

} // namespace

bool ServerWait::Call::isFinished() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->done;
}

void ServerWait::Call::onFinished(QObject* context, std::function<void()> f)
{
    {
        QMutexLocker lock(&m_state->mutex);
        if (!m_state->done) {
            m_state->listeners.emplace_back(context, std::move(f));
            return;
        }
    }
    QMetaObject::invokeMethod(context, std::move(f), Qt::QueuedConnection);
}

bool ServerWait::Call::cancel()
{
    {
        QMutexLocker lock(&m_state->mutex);
        if (m_state->done || m_state->cancelled)
            return false;
        m_state->cancelled = true;
    }
    return m_state->cancel && m_state->cancel();
}

bool ServerWait::Call::wasCancelled() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->cancelled;
}

void ServerWait::setWaiter(Waiter* waiter)
{
    s_waiter = waiter;
    s_waiterThread = waiter ? QThread::currentThread() : nullptr;
}

bool ServerWait::isWaiting()
{
    return s_waiting > 0;
}

bool ServerWait::run(std::function<void()> call, std::function<bool()> cancel)
{
    if (!s_waiter || QThread::currentThread() != s_waiterThread) {
        call();
        return true;
    }
    auto state = std::make_shared<Call::State>();
    state->cancel = std::move(cancel);
    pool().start([state, call = std::move(call)] {
        call();
        state->finish();
    });
    {
        QMutexLocker lock(&state->mutex);
        if (!state->done)
            state->ended.wait(&state->mutex, QuickCallMilliseconds);
        if (state->done)
            return true;
    }
    Call handle(state);
    ++s_waiting;
    s_waiter->wait(handle);
    --s_waiting;
    return !handle.wasCancelled();
}

} // namespace db
