#pragma once

#include "db/Connection.h"
#include "forms/ufrmTramelia.h"
#include "tests/support/ScriptedPrompter.h"

#include <QObject>
#include <QVariantList>
#include <functional>
#include <memory>

class DbIntegerEdit;
class TfrmEditar;

using Rows = QList<QVariantList>;

// Every count column of the table, in the order serverRows() lists them after the first
// five columns (id, area, dates, situation).
extern const QStringList countColumns;

// Selects all of a box's text and types over it, as a user does.
void typeOver(QWidget* field, const QString& text);
DbIntegerEdit* field(TfrmEditar& dialog, const QString& name);

// Suites that drive the real main window (one copy of the program) over the real server,
// in a database of their own, with a root connection beside it to look at or change what
// the server holds behind the program's back. Each test starts from five rows: COLOMBO of
// February and, in January 2024, APUCARANA, COLATINA, COLOMBO and CURITIBA, with a
// different value in every count.
class MainWindowFixture : public QObject
{
    Q_OBJECT

protected:
    explicit MainWindowFixture(QString database) : m_db(std::move(database)) {}

    // For initTestCase, init and cleanup of the suite.
    void prepareDatabase();
    void resetRowsAndOpenMain();
    void closeMain() { m_main.reset(); }

    // A main window on its own connection, as one copy of the program, with January 2024
    // selected unless `select` is false.
    std::unique_ptr<TfrmTramelia> makeMain(bool select = true);
    // Clicks "Editar Relatório PGMQ" and runs `drive` on the modal dialog. True when the
    // dialog was still open after `drive`; it is then hidden so that the test goes on.
    bool openEditor(TfrmTramelia& main, const std::function<void(TfrmEditar&)>& drive);

    // Every row as the server holds it, in key order, without the update time.
    Rows serverRows();
    // The server's value of `column` in the row of `area` in January 2024.
    QVariant serverValue(const QString& area, const QString& column);
    [[nodiscard]] int gridColumn(const QString& title) const;
    [[nodiscard]] QString gridText(int row, const QString& title) const;

    const QString m_db;
    std::unique_ptr<db::Connection> m_server;
    ScriptedPrompter m_prompter;
    std::unique_ptr<TfrmTramelia> m_main;
};
