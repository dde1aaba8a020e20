#pragma once

#include <QObject>
#include <functional>
#include <memory>

namespace db {

// Where a thread waits for the server. Each blocking call of the client library runs on a
// worker thread, and the thread that made it waits here: with no waiter installed (the
// batch command, the data layer's own tests) it simply blocks; the program installs one
// that keeps the window painting while it holds the user's input, and offers to cancel.
// Calls keep their order: the caller goes on only once its call has ended.
class ServerWait
{
public:
    // One blocking call under way on a worker thread.
    class Call
    {
    public:
        [[nodiscard]] bool isFinished() const;
        // Runs `f` on `context`'s thread once the call has ended (soon after, when it has).
        void onFinished(QObject* context, std::function<void()> f);
        // Asks the call to end early. True when the waiter may stop waiting at once (the
        // call was given up and cleans up after itself); false when it ends shortly.
        bool cancel();
        [[nodiscard]] bool wasCancelled() const;

        struct State;
        explicit Call(std::shared_ptr<State> state) : m_state(std::move(state)) {}

    private:
        std::shared_ptr<State> m_state;
    };

    class Waiter
    {
    public:
        virtual ~Waiter() = default;
        // Returns once `call` has ended or was given up.
        virtual void wait(Call& call) = 0;
    };

    // Serves waits on the thread that installs it; other threads block. None to remove.
    static void setWaiter(Waiter* waiter);
    // True while a waiter is waiting for a call: the program's timers keep out of the
    // connection then.
    static bool isWaiting();

    // Runs `call` on a worker thread and waits for it. `cancel` is asked, on this thread,
    // to make the call end early; it returns true when the call may be given up instead
    // (then `call` must touch nothing that this thread owns). Returns false when the call
    // was cancelled or given up.
    static bool run(std::function<void()> call, std::function<bool()> cancel);
};

} // namespace db
