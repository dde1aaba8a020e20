#pragma once

#include <QDialog>
#include <QPointer>

class DbIntegerEdit;
class Prompter;
class QLabel;
class QPushButton;
class TfrmHistorico;

namespace db {
class DataSource;
}

// The dialog in which the user types the counts of the current row. Its fields are bound
// to the main window's data source, so typing edits that row directly; OK stores it on the
// server, Cancelar drops the changes, and the close box leaves them pending in the row.
// OK and Cancelar are neither default nor cancel buttons: Enter and Esc press neither.
class TfrmEditar : public QDialog
{
    Q_OBJECT

public:
    TfrmEditar(db::DataSource& dataSource, Prompter& prompter, QWidget* parent = nullptr);

    // How messages name the field of `column`: its label, after its box's short name where
    // the label alone is ambiguous ("IIS no Prazo"); the column's own name for a column
    // that the dialog does not show.
    static QString fieldCaption(const QString& column);

    // Whether the server keeps the change history: without it "Histórico de alterações..."
    // is disabled, its tooltip saying why.
    void setHistoryAvailable(bool available);

public slots:
    void Button1Click();
    void Button2Click();
    // Opens the change history of the row being edited beside the dialog.
    void btnHistoricoClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // After the server refused to store the row, closing asks first: the user may not
    // know that what was typed is still only on screen.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    DbIntegerEdit* countField(const QString& name, const QString& column, QWidget* parent,
                              const QRect& geometry);
    // Shows in lblAviso, naming the field by its caption, why the field refused what was
    // typed or pasted, until its next change is taken.
    void sayRefusals(DbIntegerEdit* edit, const QString& caption);

    db::DataSource& m_dataSource;
    Prompter& m_prompter;
    bool m_centred = false;
    bool m_storeRefused = false;
    QPointer<TfrmHistorico> m_history;

    // Controls, by the names the program has always used; tests find them, the group boxes
    // and the fields (forms/EditarLayout) by these names.
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* btnHistorico = nullptr;
    // Says why a count field refused what was typed or pasted, until the next change.
    QLabel* lblAviso = nullptr;
};

// The dialog that the main window opened last (null once it is gone).
extern QPointer<TfrmEditar> frmEditar;
