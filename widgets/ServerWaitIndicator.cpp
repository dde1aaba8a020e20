#include "widgets/ServerWaitIndicator.h"

#include "widgets/DbIntegerEdit.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QWindow>

namespace {

enum class KeyFate
{
    Drop,
    Hold,
    Pass
};

// What becomes of a key typed into `focus` while a command waits. Keys that act (Enter,
// Escape, Tab, a button's Space, a move in the grid) are dropped, as a command started on
// its own after the wait would surprise the user. Text typed into a field bound to the
// data waits until the command has stored or read its row, and then reaches the field;
// text typed into any other field (the dates, say: a command reads them when it starts)
// appears at once.
KeyFate fateOf(const QWidget* focus, const QKeyEvent& key)
{
    if (!focus)
        return KeyFate::Drop;
    const bool textField =
        qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QAbstractSpinBox*>(focus) ||
        qobject_cast<const QTextEdit*>(focus) || qobject_cast<const QPlainTextEdit*>(focus) ||
        (qobject_cast<const QComboBox*>(focus) && static_cast<const QComboBox*>(focus)->isEditable());
    if (!textField)
        return KeyFate::Drop;
    switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return KeyFate::Drop;
    default:
        return qobject_cast<const DbIntegerEdit*>(focus) ? KeyFate::Hold : KeyFate::Pass;
    }
}

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

ServerWaitIndicator::ServerWaitIndicator(QObject* parent) : QObject(parent) {}

ServerWaitIndicator::~ServerWaitIndicator() = default;

QString ServerWaitIndicator::waitingText()
{
    return QStringLiteral("Aguardando o servidor...");
}

QString ServerWaitIndicator::cancelText()
{
    return QStringLiteral("Cancelar");
}

void ServerWaitIndicator::wait(db::ServerWait::Call& call)
{
    QEventLoop loop;
    call.onFinished(&loop, [&loop] { loop.quit(); });
    qApp->installEventFilter(this);

    std::unique_ptr<QWidget> indicator;
    QTimer showTimer;
    showTimer.setSingleShot(true);
    connect(&showTimer, &QTimer::timeout, this, [&] {
        QWidget* over = QApplication::activeModalWidget();
        if (!over)
            over = QApplication::activeWindow();
        // A child window of the one in front, so that a modal dialog does not block it.
        indicator = std::make_unique<QWidget>(over, Qt::Tool | Qt::WindowStaysOnTopHint |
                                                        Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        indicator->setObjectName(QStringLiteral("ServerWaitIndicator"));
        indicator->setWindowTitle(QGuiApplication::applicationDisplayName());
        auto* label = new QLabel(waitingText(), indicator.get());
        label->setObjectName(QStringLiteral("lblAguardando"));
        auto* cancel = new QPushButton(cancelText(), indicator.get());
        cancel->setObjectName(QStringLiteral("btnCancelar"));
        cancel->setCursor(Qt::ArrowCursor);
        auto* layout = new QHBoxLayout(indicator.get());
        layout->addWidget(label, 1);
        layout->addWidget(cancel);
        connect(cancel, &QPushButton::clicked, indicator.get(), [&call, &loop, cancel, label] {
            cancel->setEnabled(false);
            label->setText(QStringLiteral("Cancelando..."));
            if (call.cancel())
                loop.quit();
        });
        m_indicator = indicator.get();
        indicator->adjustSize();
        if (over)
            indicator->move(over->frameGeometry().center() - indicator->rect().center());
        // It never takes the focus: a key typed just as it appears (a Space, say) must not
        // press Cancelar, and text typed goes on to be held for its field.
        indicator->setAttribute(Qt::WA_ShowWithoutActivating);
        cancel->setFocusPolicy(Qt::NoFocus);
        indicator->show();
        emit shown(indicator.get());
    });
    showTimer.start(m_showAfterMs);

    if (!call.isFinished())
        loop.exec();

    showTimer.stop();
    qApp->removeEventFilter(this);
    indicator.reset();
    replayHeldKeys();
}

bool ServerWaitIndicator::belongsToIndicator(QObject* object) const
{
    if (!m_indicator)
        return false;
    if (auto* window = qobject_cast<QWindow*>(object))
        return window == m_indicator->windowHandle();
    if (auto* widget = qobject_cast<QWidget*>(object))
        return widget == m_indicator || m_indicator->isAncestorOf(widget);
    return false;
}

bool ServerWaitIndicator::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Close && watched->isWidgetType() && !belongsToIndicator(watched)) {
        // A window closed under a command would take the command's objects with it.
        event->ignore();
        return true;
    }
    if (!isUserInput(type) || belongsToIndicator(watched))
        return false;
    // A key typed by the user reaches the window first and goes no further once taken
    // here; one sent to the widget itself (by automation) is taken there.
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        QWidget* focus = QApplication::focusWidget();
        switch (fateOf(focus, *key)) {
        case KeyFate::Pass:
            return false;
        case KeyFate::Hold:
            if (watched == focus || qobject_cast<QWindow*>(watched))
                holdKey(focus, *key);
            return true;
        case KeyFate::Drop:
            return true;
        }
    }
    return true;
}

void ServerWaitIndicator::holdKey(QObject* target, const QKeyEvent& event)
{
    m_heldKeys.push_back({target, std::unique_ptr<QKeyEvent>(static_cast<QKeyEvent*>(event.clone()))});
}

void ServerWaitIndicator::replayHeldKeys()
{
    for (HeldKey& held : m_heldKeys) {
        if (held.target)
            QCoreApplication::postEvent(held.target, held.event.release());
    }
    m_heldKeys.clear();
}
