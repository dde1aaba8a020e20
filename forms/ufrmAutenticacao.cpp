#include "forms/ufrmAutenticacao.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

TfrmAutenticacao::TfrmAutenticacao(QWidget* parent)
    : QDialog(parent), Label1(new QLabel(QStringLiteral("Digite a Senha de Autenticação:"), this)),
      edtSenha(new QLineEdit(this)), btnOK(new QPushButton(QStringLiteral("OK"), this)),
      btnCancelar(new QPushButton(QStringLiteral("Cancelar"), this))
{
    setObjectName(QStringLiteral("frmAutenticacao"));
    setWindowTitle(QStringLiteral("Autenticação"));
    setFixedSize(233, 93);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    Label1->setObjectName(QStringLiteral("Label1"));
    // Room for the whole caption in fonts larger than the 13-pixel one it was drawn for.
    Label1->setGeometry(8, 9, 217, qMax(13, Label1->sizeHint().height()));
    Label1->setBuddy(edtSenha);

    edtSenha->setObjectName(QStringLiteral("edtSenha"));
    edtSenha->setGeometry(8, 27, 217, 21);
    edtSenha->setEchoMode(QLineEdit::Password);
    // The style's own mask character differs between platforms; the dialog shows "*".
    edtSenha->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));

    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(70, 59, 75, 25);
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    // Esc already rejects through QDialog.
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setGeometry(150, 59, 75, 25);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(edtSenha, btnOK);
    setTabOrder(btnOK, btnCancelar);
}

QString TfrmAutenticacao::takePassword()
{
    const QString typed = edtSenha->text();
    // setText, unlike clear(), also drops the undo history, which would keep the text in memory.
    edtSenha->setText(QString());
    return typed;
}

void TfrmAutenticacao::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmAutenticacao::FormShow()
{
    // The frame, title bar included, is what the user sees centred.
    if (const QScreen* shown = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(shown->availableGeometry().center());
        move(frame.topLeft());
    }
    edtSenha->setFocus(Qt::OtherFocusReason);
}
