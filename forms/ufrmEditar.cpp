#include "forms/ufrmEditar.h"

#include "core/CommandGuard.h"
#include "core/Prompter.h"
#include "data/Situacao.h"
#include "db/DataSource.h"
#include "db/Query.h"
#include "forms/FormMessages.h"
#include "widgets/DbComboBox.h"
#include "widgets/DbIntegerEdit.h"
#include "widgets/NamedControls.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

QPointer<TfrmEditar> frmEditar;

namespace {

struct FieldSpec
{
    QString name;
    QString column;
    QString caption;
    int left;
    int width;
};

struct BoxSpec
{
    QGroupBox* TfrmEditar::*member;
    QString name;
    QString caption;
    QRect geometry;
    int fieldTop;
    QList<FieldSpec> fields;
};

// The boxes in the order the Tab key visits them.
QList<BoxSpec> boxes()
{
    const QString prazo24 = QStringLiteral("Prazo de 24h");
    const QString entre24e48 = QStringLiteral("Entre 24h e 48h");
    const QString acima48 = QStringLiteral("Acima de 48h");
    return {
        {&TfrmEditar::GroupBox2,
         QStringLiteral("GroupBox2"),
         QStringLiteral(" 2 - Índice de Instalação de Serviço (IIS)"),
         {24, 72, 209, 81},
         40,
         {{QStringLiteral("edtNr02A"), QStringLiteral("nr_02_a"), QStringLiteral("no Prazo"), 24, 73},
          {QStringLiteral("edtNr02B"), QStringLiteral("nr_02_b"), QStringLiteral("Fora do Prazo"), 112, 73}}},
        {&TfrmEditar::GroupBox1,
         QStringLiteral("GroupBox1"),
         QStringLiteral(" 3 - Índice de Cessação de Cobrança (ICCo)"),
         {240, 72, 289, 81},
         40,
         {{QStringLiteral("edtNr03A"), QStringLiteral("nr_03_a"), prazo24, 16, 81},
          {QStringLiteral("edtNr03B"), QStringLiteral("nr_03_b"), entre24e48, 104, 81},
          {QStringLiteral("edtNr03C"), QStringLiteral("nr_03_c"), acima48, 192, 81}}},
        {&TfrmEditar::GroupBox3,
         QStringLiteral("GroupBox3"),
         QStringLiteral(" 4 - Índice de Correspondências Recebidas (ICR) "),
         {24, 160, 289, 81},
         40,
         {{QStringLiteral("edtNr04A"), QStringLiteral("nr_04_a"), QStringLiteral("Prazo de 7 dias"), 16, 81},
          {QStringLiteral("edtNr04B"), QStringLiteral("nr_04_b"), QStringLiteral("Entre 7 e 10 dias"), 104,
           81},
          {QStringLiteral("edtNr04C"), QStringLiteral("nr_04_c"), QStringLiteral("Acima de 10 dias"), 192,
           81}}},
        {&TfrmEditar::GroupBox4,
         QStringLiteral("GroupBox4"),
         QStringLiteral(" 5 - Índice de Atendimento Pessoal "),
         {320, 160, 209, 81},
         40,
         {{QStringLiteral("edtNr05A"), QStringLiteral("nr_05_a"), QStringLiteral("até 20 minutos"), 24, 73},
          {QStringLiteral("edtNr05B"), QStringLiteral("nr_05_b"), QStringLiteral("mais de 20 min"), 112,
           73}}},
        {&TfrmEditar::GroupBox5,
         QStringLiteral("GroupBox5"),
         QStringLiteral(" 9 - Índice de Interrupções Solucionadas (IITS) "),
         {240, 248, 289, 81},
         40,
         {{QStringLiteral("edtNr09A"), QStringLiteral("nr_09_a"), prazo24, 16, 81},
          {QStringLiteral("edtNr09B"), QStringLiteral("nr_09_b"), entre24e48, 104, 81},
          {QStringLiteral("edtNr09C"), QStringLiteral("nr_09_c"), acima48, 192, 81}}},
        {&TfrmEditar::GroupBox6,
         QStringLiteral("GroupBox6"),
         QStringLiteral(" 10 - Índice de Solicitações de Reparos Atendidas (ISRA)  "),
         {24, 336, 289, 81},
         40,
         {{QStringLiteral("edtNr10A"), QStringLiteral("nr_10_a"), prazo24, 16, 81},
          {QStringLiteral("edtNr10B"), QStringLiteral("nr_10_b"), entre24e48, 104, 81},
          {QStringLiteral("edtNr10C"), QStringLiteral("nr_10_c"), acima48, 192, 81}}},
        {&TfrmEditar::GroupBox7,
         QStringLiteral("GroupBox7"),
         QStringLiteral(" 8 - Índice Erro Cobrança (IREDC) "),
         {24, 248, 209, 81},
         42,
         {{QStringLiteral("edtNr08A"), QStringLiteral("nr_08_a"), QStringLiteral("Reclamações Recebidas"), 46,
           121}}},
    };
}

QPushButton* button(const QString& name, const QString& caption, const QRect& geometry, QWidget* parent)
{
    auto* b = namedButton(name, caption, parent);
    b->setGeometry(geometry);
    // Neither default nor cancel button: Enter and Esc must not press it.
    b->setDefault(false);
    return b;
}

QLabel* label(const QString& name, const QString& caption, QWidget* parent, QPoint topLeft, QWidget* buddy)
{
    auto* l = namedLabel(name, caption, parent);
    l->move(topLeft);
    l->resize(l->sizeHint());
    l->setBuddy(buddy);
    return l;
}

} // namespace

TfrmEditar::TfrmEditar(db::DataSource& dataSource, Prompter& prompter, QWidget* parent)
    : QDialog(parent), m_dataSource(dataSource), m_prompter(prompter)
{
    setObjectName(QStringLiteral("frmEditar"));
    setWindowTitle(QStringLiteral("Editar Relatório PGMQ"));
    // The positions below are in pixels for this 8-point font; where it is missing, Arial
    // (or its metric twin) takes about the same room, unlike a wider default face.
    QFont small = font();
    const QString classic = QStringLiteral("MS Sans Serif");
    small.setFamily(QFontDatabase::hasFamily(classic) ? classic : QStringLiteral("Arial"));
    small.setPointSize(8);
    setFont(small);
    // 559 x 469 with the frame of a sizeable window.
    resize(551, 442);

    // Created first, so that OK is first in the Tab order and has the focus on opening.
    Button1 = button(QStringLiteral("Button1"), QStringLiteral("OK"), {376, 392, 75, 25}, this);
    Button2 = button(QStringLiteral("Button2"), QStringLiteral("Cancelar"), {456, 392, 75, 25}, this);
    connect(Button1, &QPushButton::clicked, this, &TfrmEditar::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmEditar::Button2Click);

    wwDBEdit1 =
        countField(QStringLiteral("wwDBEdit1"), QStringLiteral("nr_assinantes"), this, {24, 32, 73, 21});
    Label1 = label(QStringLiteral("Label1"), QStringLiteral("Assinantes"), this, {24, 16}, wwDBEdit1);

    edtSituacao = new DbComboBox(m_prompter, this);
    edtSituacao->setObjectName(QStringLiteral("edtSituacao"));
    edtSituacao->setGeometry(109, 32, 76, 21);
    QList<QPair<QString, QString>> situacoes;
    for (const Situacao& s : Situacao::all())
        situacoes.append({s.name, s.code});
    edtSituacao->setItems(situacoes);
    edtSituacao->setAutoDropDown(true);
    edtSituacao->setDataSource(&m_dataSource, QStringLiteral("tp_situacao"));
    Label2 = label(QStringLiteral("Label2"), QStringLiteral("Situação"), this, {110, 16}, edtSituacao);

    setTabOrder(Button1, Button2);
    setTabOrder(Button2, wwDBEdit1);
    setTabOrder(wwDBEdit1, edtSituacao);
    QWidget* previous = edtSituacao;
    int labelNumber = 2;
    for (const BoxSpec& spec : boxes()) {
        auto* box = new QGroupBox(spec.caption, this);
        box->setObjectName(spec.name);
        box->setGeometry(spec.geometry);
        this->*spec.member = box;
        for (const FieldSpec& f : spec.fields) {
            DbIntegerEdit* edit = countField(f.name, f.column, box, {f.left, spec.fieldTop, f.width, 21});
            // Each label stands 16 pixels above its field.
            label(QStringLiteral("Label%1").arg(++labelNumber), f.caption, box, {f.left, spec.fieldTop - 16},
                  edit);
            setTabOrder(previous, edit);
            previous = edit;
        }
    }
}

DbIntegerEdit* TfrmEditar::countField(const QString& name, const QString& column, QWidget* parent,
                                      const QRect& geometry)
{
    auto* edit = new DbIntegerEdit(m_prompter, parent);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    edit->setDataSource(&m_dataSource, column);
    return edit;
}

void TfrmEditar::Button1Click()
{
    // A refused row stays pending with what was typed, and the dialog stays open.
    if (runGuarded(m_prompter, [this] { m_dataSource.query().post(); }))
        close();
    else
        m_storeRefused = true;
}

void TfrmEditar::Button2Click()
{
    if (runGuarded(m_prompter, [this] { m_dataSource.query().cancel(); }))
        close();
}

void TfrmEditar::keyPressEvent(QKeyEvent* event)
{
    // QDialog would close on Esc; this dialog closes only by its buttons or its close box.
    if (event->matches(QKeySequence::Cancel)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmEditar::closeEvent(QCloseEvent* event)
{
    if (m_storeRefused && m_dataSource.query().isModified() &&
        !m_prompter.ask(formMessages::sairSemGravar(), Prompter::Default::Nao)) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmEditar::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (m_centred)
        return;
    m_centred = true;
    // The frame, title bar included, is what the user sees centred.
    if (const QScreen* shown = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(shown->availableGeometry().center());
        move(frame.topLeft());
    }
}
