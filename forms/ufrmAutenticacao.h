#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the access password before the main window appears. Whichever way it is closed
// (OK, Enter, Cancelar, Esc, the close box), the caller only reads the typed text.
class TfrmAutenticacao : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAutenticacao(QWidget* parent = nullptr);

    // The typed text; the box is emptied so the password does not stay in the dialog.
    QString takePassword();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    QLabel* Label1;
    QLineEdit* edtSenha;
    QPushButton* btnOK;
    QPushButton* btnCancelar;
};
