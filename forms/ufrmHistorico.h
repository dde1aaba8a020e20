#pragma once

#include "data/ChangeHistory.h"

#include <QDate>
#include <QDialog>
#include <functional>

class ChangeHistoryModel;
class Prompter;
class QLabel;
class QPushButton;
class QTableView;

namespace db {
class Query;
}

// "Histórico de alterações": who changed what of one row of table pgmq, or of every row
// of one period, when, and from what to what, newest first, as the server's history
// records it. A window of its own beside the main window (not modal), so that the user can
// compare it with the grid. "Restaurar este valor" puts a field back to what it was before
// a change through the main window's data set, with the check that nobody changed it
// since it was read, exactly as the edit dialog's OK stores a row. Every read is a server
// call through the connection: a failure goes to the error box and leaves what the window
// showed.
class TfrmHistorico : public QDialog
{
    Q_OBJECT

public:
    // Whose changes the window lists: one row (by its key, with its area and period for
    // the caption) or every row of a period.
    struct Scope
    {
        bool period = false;
        qint64 rowId = 0;
        QString aps;
        QDate inicio;
        QDate termino;
    };
    // The current row of `dataSet`, or its period. Throw the data layer's errors when
    // there is no current row.
    static Scope rowScope(const db::Query& dataSet);
    static Scope periodScope(const db::Query& dataSet);

    // Reads the history of `scope` and shows it in a new window that is deleted once
    // closed; null when the read failed (the error box said why).
    static TfrmHistorico* open(db::Query& dataSet, Prompter& prompter, const Scope& scope, QWidget* parent);

    // Shows `records` without reading; open() reads first.
    TfrmHistorico(db::Query& dataSet, Prompter& prompter, Scope scope, QVector<ChangeRecord> records,
                  QWidget* parent = nullptr);

    static QString title() { return QStringLiteral("Histórico de alterações"); }
    [[nodiscard]] const Scope& scope() const { return m_scope; }
    [[nodiscard]] const QVector<ChangeRecord>& records() const;
    void showRecords(QVector<ChangeRecord> records);
    // Reads the history again; failures are thrown and leave the list as it was.
    void reload();
    // Writes the records listed as CSV, whole or not at all; failures are thrown.
    void exportCsv(const QString& path) const;

    // Asks where to save: a caption, the suggested path and the file filter; empty when the
    // user gives up. A file dialog unless replaced (tests answer it).
    std::function<QString(const QString& caption, const QString& path, const QString& filter)> askSavePath;

public slots:
    void btnRestaurarClick();
    void btnExportarCsvClick();
    void btnAtualizarClick();

private:
    void buildControls();
    void updateRestore();
    // The record highlighted in the list; null when none is.
    [[nodiscard]] const ChangeRecord* selectedRecord() const;
    // Why the highlighted record cannot be restored now; empty when it can.
    [[nodiscard]] QString restoreRefusal() const;

    db::Query& m_dataSet;
    Prompter& m_prompter;
    Scope m_scope;

    // Controls; tests find them by their object names.
    QLabel* lblResumo = nullptr;
    QTableView* grdAlteracoes = nullptr;
    ChangeHistoryModel* m_model = nullptr;
    QPushButton* btnRestaurar = nullptr;
    QPushButton* btnExportarCsv = nullptr;
    QPushButton* btnAtualizar = nullptr;
    QPushButton* btnFechar = nullptr;
};
