#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Keeps a window that is deleted once closed (Qt::WA_DeleteOnClose) alive while one of its
// own handlers waits in a nested event loop: a file dialog, a message box, a wait for the
// server. Closed from outside meanwhile (another window replacing it, a screen reader
// pressing a button of a window that a modal dialog blocks), it would otherwise be deleted
// inside that loop, under the handler still on the stack and with any dialog the handler
// holds on its stack. The deletion waits until the last such handler has returned. A
// dialog run by exec() needs no guard: exec() itself holds its deletion until its own
// loop has ended.
//
// The window creates one guard as its child; each handler that may run a nested loop, in
// the window or in a control of it, holds a Busy while it runs.
class DeletionGuard : public QObject
{
    Q_OBJECT

public:
    explicit DeletionGuard(QWidget* window);

    class Busy
    {
    public:
        // Marks the window of `widget` busy; does nothing for a window without a guard.
        explicit Busy(const QWidget* widget);
        ~Busy();
        Busy(const Busy&) = delete;
        Busy& operator=(const Busy&) = delete;
        Busy(Busy&&) = delete;
        Busy& operator=(Busy&&) = delete;

    private:
        QPointer<DeletionGuard> m_guard;
    };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void leave();

    QWidget* m_window;
    int m_depth = 0;
    bool m_deletionPending = false;
};
