/*
 * Tests db::NodeState::fromStatus, which judges from a map of wsrep status variables whether a
 * node may be used. A node is ready only with wsrep_ready ON, wsrep_cluster_status Primary and
 * wsrep_local_state_comment Synced. Each variable off its expected value is put in why as its name
 * and value, joined by commas in that fixed order, with a question mark for one that is missing.
 */
#include "db/NodeState.h"

#include <QTest>

using Status = QHash<QString, QString>;

// Which states of a Galera node the program may use, as the node reports them. The node
// itself is asked in the cluster suite, where one is put out of its group.
class TestNodeState : public QObject
{
    Q_OBJECT

private slots:
    void decides_data()
    {
        QTest::addColumn<Status>("status");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<QString>("why");
        const Status usable{{"wsrep_ready", "ON"},
                            {"wsrep_cluster_status", "Primary"},
                            {"wsrep_local_state_comment", "Synced"}};
        // Copies the usable set and changes one variable, so each row shows the effect of that
        // variable alone.
        const auto with = [&usable](const QString& name, const QString& value) {
            Status s = usable;
            s.insert(name, value);
            return s;
        };
        // clang-format off
        QTest::newRow("in its group")        << usable                                                << true  << "";
        QTest::newRow("not ready")           << with("wsrep_ready", "OFF")                            << false << "wsrep_ready OFF";
        QTest::newRow("lost the majority")   << Status{{"wsrep_ready", "OFF"}, {"wsrep_cluster_status", "non-Primary"},
                                                       {"wsrep_local_state_comment", "Initialized"}}
                                             << false << "wsrep_ready OFF, wsrep_cluster_status non-Primary, wsrep_local_state_comment Initialized";
        QTest::newRow("serving a copy")      << with("wsrep_local_state_comment", "Donor/Desynced")   << false << "wsrep_local_state_comment Donor/Desynced";
        QTest::newRow("disconnected")        << with("wsrep_cluster_status", "Disconnected")          << false << "wsrep_cluster_status Disconnected";
        // An empty map fails all three checks, each shown with a question mark, and still counts
        // as an answer.
        QTest::newRow("nothing reported")    << Status{}                                              << false << "wsrep_ready ?, wsrep_cluster_status ?, wsrep_local_state_comment ?";
        // clang-format on
    }

    void decides()
    {
        QFETCH(Status, status);
        QFETCH(bool, ready);
        QFETCH(QString, why);
        const db::NodeState state = db::NodeState::fromStatus(status);
        // answered is required for every row, even the empty map, so only ready and why depend on
        // the values given.
        QVERIFY(state.answered);
        QCOMPARE(state.ready, ready);
        QCOMPARE(state.why, why);
    }
};

QTEST_GUILESS_MAIN(TestNodeState)
#include "TestNodeState.moc"
