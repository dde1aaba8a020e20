#include "widgets/DeletionGuard.h"

#include <QEvent>
#include <QWidget>

DeletionGuard::DeletionGuard(QWidget* window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

bool DeletionGuard::eventFilter(QObject* watched, QEvent* event)
{
    // The deferred delete that closing posted (or any deleteLater) is held back, not lost.
    if (watched == m_window && event->type() == QEvent::DeferredDelete && m_depth > 0) {
        m_deletionPending = true;
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void DeletionGuard::leave()
{
    if (--m_depth > 0 || !m_deletionPending)
        return;
    m_deletionPending = false;
    // Posted from inside the last handler, it is carried out once control is back in the
    // event loop that ran it, after the handler has returned.
    m_window->deleteLater();
}

DeletionGuard::Busy::Busy(const QWidget* widget)
    : m_guard(widget ? widget->window()->findChild<DeletionGuard*>(QString(), Qt::FindDirectChildrenOnly)
                     : nullptr)
{
    if (m_guard)
        ++m_guard->m_depth;
}

DeletionGuard::Busy::~Busy()
{
    if (m_guard)
        m_guard->leave();
}
