#pragma once

#include "db/ServerWait.h"

#include <QKeyEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>

class QLabel;
class QPushButton;
class QWidget;

// How the program waits for the server: the window keeps painting and its timers run,
// while the user's clicks are held back, so that the command in progress stays the only
// one and nothing is edited under it. Text typed into a field is not lost: it appears at
// once, or, in a field bound to the row the command may be storing, once the wait ends.
// After a moment a small window says "Aguardando o
// servidor..." and offers Cancelar, which ends the wait within about a second.
class ServerWaitIndicator : public QObject, public db::ServerWait::Waiter
{
    Q_OBJECT

public:
    explicit ServerWaitIndicator(QObject* parent = nullptr);
    ~ServerWaitIndicator() override;

    void wait(db::ServerWait::Call& call) override;

    // How long a wait goes before the indicator shows.
    void setShowAfter(int milliseconds) { m_showAfterMs = milliseconds; }
    static QString waitingText();
    static QString cancelText();

signals:
    // The indicator has appeared (tests press Cancelar here).
    void shown(QWidget* indicator);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool belongsToIndicator(QObject* object) const;
    void holdKey(QObject* target, const QKeyEvent& event);
    void replayHeldKeys();

    int m_showAfterMs = 2000;
    QPointer<QWidget> m_indicator;
    struct HeldKey
    {
        QPointer<QObject> target;
        std::unique_ptr<QKeyEvent> event;
    };
    std::vector<HeldKey> m_heldKeys;
};
