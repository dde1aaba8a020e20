#include "db/Connection.h"
#include "forms/ufrmPainel.h"
#include "tests/support/Children.h"
#include "tests/support/ScriptedPrompter.h"
#include "tests/support/TwentyAreas.h"

#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

using testui::child;

// The panel on a small screen: CTest runs this suite on an 800×600 screen and on a
// 1280×800 one at 1.5 times the scale (TRAMELIA_SCREEN names the screen's pixels). The
// window lies within the screen's free area, and its three buttons are on it, whole.
class TestPainelScreenFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        QVERIFY(screen);
        const QSize pixels = screen->geometry().size() * screen->devicePixelRatio();
        QCOMPARE(QStringLiteral("%1x%2").arg(pixels.width()).arg(pixels.height()),
                 qEnvironmentVariable("TRAMELIA_SCREEN"));
    }

    void buttonsStayOnTheScreen_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("Período") << 0;
        QTest::newRow("Histórico") << 1;
    }

    void buttonsStayOnTheScreen()
    {
        QFETCH(int, tab);
        db::Connection connection; // never connected: the history is not asked for here
        ScriptedPrompter prompter;
        TfrmPainel panel(connection, prompter, testdata::twentyAreas(), QStringLiteral("ÁREA 01"));
        {
            // Shown without the history: the tab alone, its read would fail with no server.
            const QSignalBlocker blocker(child<QTabWidget>(&panel, "pgcPainel"));
            child<QTabWidget>(&panel, "pgcPainel")->setCurrentIndex(tab);
        }
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));

        const QRect room = panel.screen()->availableGeometry();
        QVERIFY2(room.contains(panel.frameGeometry()), qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                                                      .arg(panel.frameGeometry().width())
                                                                      .arg(panel.frameGeometry().height())
                                                                      .arg(room.width())
                                                                      .arg(room.height())));
        for (const char* name : {"btnSalvarPdf", "btnExportarCsv", "btnFechar"}) {
            auto* button = child<QPushButton>(&panel, name);
            QVERIFY2(button->isVisible(), name);
            const QRect onScreen(button->mapToGlobal(QPoint(0, 0)), button->size());
            QVERIFY2(room.contains(onScreen), name);
            QVERIFY2(panel.rect().contains(QRect(button->mapTo(&panel, QPoint(0, 0)), button->size())), name);
            QVERIFY2(button->width() >= button->sizeHint().width(), name);
        }
        QCOMPARE(prompter.calls(), QList<ScriptedPrompter::Call>{});
    }
};

QTEST_MAIN(TestPainelScreenFit)
#include "TestPainelScreenFit.moc"
