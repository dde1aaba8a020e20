#include "app/AppIcon.h"
#include "app/CommandLine.h"
#include "app/SingleInstance.h"
#include "app/StartupQuestion.h"
#include "core/QtTranslation.h"
#include "core/Version.h"
#include "db/BusyScope.h"
#include "db/ServerWait.h"
#include "widgets/ServerWaitIndicator.h"

#include "forms/ufrmTramelia.h"
#include "widgets/MessageBoxPrompter.h"
#include <QScopeGuard>

#include <QApplication>
#include <QTranslator>

#include <cstdio>

int main(int argc, char* argv[])
{
    if (const std::optional<QString> answer = commandLineAnswer(argc, argv)) {
        const QByteArray text = answer->toLocal8Bit();
        const bool written = std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()),
                                         stdout) == static_cast<std::size_t>(text.size()) &&
                             std::fflush(stdout) == 0;
        return written ? 0 : 1;
    }

    QApplication app(argc, argv);
    // The application title names the task-bar entry and captions the plain message
    // boxes. It is the application name, not a display name, because Qt would append a
    // display name to every window caption.
    QCoreApplication::setApplicationName(QStringLiteral("Ostrevo Tramelia"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TRAMELIA_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("br.com.ostrevo.tramelia"));
    QGuiApplication::setWindowIcon(appIcon());

    // Qt's own dialogs (print, file, preview) in Portuguese.
    QTranslator qtTranslator;
    installQtTranslation(qtTranslator);

    SingleInstance instance;
    {
        MessageBoxPrompter noOwner;
        if (!shouldStartAnotherCopy(instance, noOwner))
            return 0;
    }

    db::BusyScope::setHandler([](bool busy) {
        if (busy)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QGuiApplication::restoreOverrideCursor();
    });
    // Statements wait off the interface thread: the window keeps painting, and a long wait
    // can be cancelled.
    ServerWaitIndicator waitIndicator;
    db::ServerWait::setWaiter(&waitIndicator);
    const auto noWaiter = qScopeGuard([] { db::ServerWait::setWaiter(nullptr); });

    TfrmTramelia frmTramelia;
    // Queued: it may be asked before the event loop runs (a wrong password), and must
    // take effect once it does.
    QObject::connect(&frmTramelia, &TfrmTramelia::endRequested, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    instance.listen(&frmTramelia);
    frmTramelia.show();
    return QApplication::exec();
}
