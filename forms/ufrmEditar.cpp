#include "forms/ufrmEditar.h"

#include "core/CommandGuard.h"
#include "core/Prompter.h"
#include "data/PgmqRow.h"
#include "data/Situacao.h"
#include "db/DataSource.h"
#include "db/Query.h"
#include "forms/Messages.h"
#include "forms/ufrmHistorico.h"
#include "widgets/DbComboBox.h"
#include "widgets/DbIntegerEdit.h"
#include "widgets/NamedControls.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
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
        {QStringLiteral("GroupBox2"),
         QStringLiteral(" 2 - Índice de Instalação de Serviço (IIS)"),
         {24, 72, 209, 81},
         40,
         {{QStringLiteral("edtNr02A"), pgmq::Nr02A, QStringLiteral("no Prazo"), 24, 73},
          {QStringLiteral("edtNr02B"), pgmq::Nr02B, QStringLiteral("Fora do Prazo"), 112, 73}}},
        {QStringLiteral("GroupBox1"),
         QStringLiteral(" 3 - Índice de Cessação de Cobrança (ICCo)"),
         {240, 72, 289, 81},
         40,
         {{QStringLiteral("edtNr03A"), pgmq::Nr03A, prazo24, 16, 81},
          {QStringLiteral("edtNr03B"), pgmq::Nr03B, entre24e48, 104, 81},
          {QStringLiteral("edtNr03C"), pgmq::Nr03C, acima48, 192, 81}}},
        {QStringLiteral("GroupBox3"),
         QStringLiteral(" 4 - Índice de Correspondências Recebidas (ICR) "),
         {24, 160, 289, 81},
         40,
         {{QStringLiteral("edtNr04A"), pgmq::Nr04A, QStringLiteral("Prazo de 7 dias"), 16, 81},
          {QStringLiteral("edtNr04B"), pgmq::Nr04B, QStringLiteral("Entre 7 e 10 dias"), 104, 81},
          {QStringLiteral("edtNr04C"), pgmq::Nr04C, QStringLiteral("Acima de 10 dias"), 192, 81}}},
        {QStringLiteral("GroupBox4"),
         QStringLiteral(" 5 - Índice de Atendimento Pessoal "),
         {320, 160, 209, 81},
         40,
         {{QStringLiteral("edtNr05A"), pgmq::Nr05A, QStringLiteral("até 20 minutos"), 24, 73},
          {QStringLiteral("edtNr05B"), pgmq::Nr05B, QStringLiteral("mais de 20 min"), 112, 73}}},
        {QStringLiteral("GroupBox5"),
         QStringLiteral(" 9 - Índice de Interrupções Solucionadas (IITS) "),
         {240, 248, 289, 81},
         40,
         {{QStringLiteral("edtNr09A"), pgmq::Nr09A, prazo24, 16, 81},
          {QStringLiteral("edtNr09B"), pgmq::Nr09B, entre24e48, 104, 81},
          {QStringLiteral("edtNr09C"), pgmq::Nr09C, acima48, 192, 81}}},
        {QStringLiteral("GroupBox6"),
         QStringLiteral(" 10 - Índice de Solicitações de Reparos Atendidas (ISRA)  "),
         {24, 336, 289, 81},
         40,
         {{QStringLiteral("edtNr10A"), pgmq::Nr10A, prazo24, 16, 81},
          {QStringLiteral("edtNr10B"), pgmq::Nr10B, entre24e48, 104, 81},
          {QStringLiteral("edtNr10C"), pgmq::Nr10C, acima48, 192, 81}}},
        {QStringLiteral("GroupBox7"),
         QStringLiteral(" 8 - Índice Erro Cobrança (IREDC) "),
         {24, 248, 209, 81},
         42,
         {{QStringLiteral("edtNr08A"), pgmq::Nr08A, QStringLiteral("Reclamações Recebidas"), 46, 121}}},
    };
}

QString assinantesCaption()
{
    return QStringLiteral("Assinantes");
}
QString situacaoCaption()
{
    return QStringLiteral("Situação");
}

// What a box is called for short: the index's abbreviation in its caption, or else the
// index's name without its number.
QString shortName(const QString& boxCaption)
{
    static const QRegularExpression abbreviation(QStringLiteral("\\(([^)]+)\\)"));
    const QRegularExpressionMatch m = abbreviation.match(boxCaption);
    if (m.hasMatch())
        return m.captured(1);
    const QString caption = boxCaption.trimmed();
    const qsizetype dash = caption.indexOf(QStringLiteral(" - "));
    return dash < 0 ? caption : caption.mid(dash + 3).trimmed();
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

    // At the right end of the top row, level with Assinantes and Situação: the one free
    // strip of the layout that is wide enough, and out of the way of the typing.
    btnHistorico = button(QStringLiteral("btnHistorico"), forms::messages::historicoAlteracoes(),
                          {386, 30, 145, 25}, this);
    connect(btnHistorico, &QPushButton::clicked, this, &TfrmEditar::btnHistoricoClick);

    // In the free corner above the buttons, beside the last boxes.
    lblAviso = namedLabel(QStringLiteral("lblAviso"), QString(), this);
    lblAviso->setGeometry(320, 340, 211, 44);
    lblAviso->setWordWrap(true);
    lblAviso->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    QPalette warning = lblAviso->palette();
    warning.setColor(QPalette::WindowText, Qt::darkRed);
    lblAviso->setPalette(warning);

    wwDBEdit1 = countField(QStringLiteral("wwDBEdit1"), pgmq::NrAssinantes, this, {24, 32, 73, 21});
    Label1 = label(QStringLiteral("Label1"), assinantesCaption(), this, {24, 16}, wwDBEdit1);
    sayRefusals(wwDBEdit1, assinantesCaption());

    edtSituacao = new DbComboBox(m_prompter, this);
    edtSituacao->setObjectName(QStringLiteral("edtSituacao"));
    edtSituacao->setGeometry(109, 32, 76, 21);
    QList<QPair<QString, QString>> situacoes;
    for (const Situacao& s : Situacao::all())
        situacoes.append({s.name, s.code});
    edtSituacao->setItems(situacoes);
    edtSituacao->setAutoDropDown(true);
    edtSituacao->setDataSource(&m_dataSource, pgmq::TpSituacao);
    Label2 = label(QStringLiteral("Label2"), situacaoCaption(), this, {110, 16}, edtSituacao);

    setTabOrder(Button1, Button2);
    setTabOrder(Button2, wwDBEdit1);
    setTabOrder(wwDBEdit1, edtSituacao);
    QWidget* previous = edtSituacao;
    int labelNumber = 2;
    for (const BoxSpec& spec : boxes()) {
        auto* box = new QGroupBox(spec.caption, this);
        box->setObjectName(spec.name);
        box->setGeometry(spec.geometry);
        for (const FieldSpec& f : spec.fields) {
            DbIntegerEdit* edit = countField(f.name, f.column, box, {f.left, spec.fieldTop, f.width, 21});
            sayRefusals(edit, f.caption);
            // Each label stands 16 pixels above its field.
            label(QStringLiteral("Label%1").arg(++labelNumber), f.caption, box, {f.left, spec.fieldTop - 16},
                  edit);
            setTabOrder(previous, edit);
            previous = edit;
        }
    }
    // Last, so that Tab goes from count to count without stopping on it.
    setTabOrder(previous, btnHistorico);
}

void TfrmEditar::setHistoryAvailable(bool available)
{
    btnHistorico->setEnabled(available);
    btnHistorico->setToolTip(available ? QString() : forms::messages::historicoDesativado());
}

void TfrmEditar::btnHistoricoClick()
{
    db::Query& dataSet = m_dataSource.query();
    TfrmHistorico::Scope scope;
    if (!runGuarded(m_prompter, [&] { scope = TfrmHistorico::rowScope(dataSet); }))
        return;
    // A child of this dialog, so that it takes input while the dialog is modal; it goes
    // with the dialog.
    if (m_history)
        m_history->close();
    m_history = TfrmHistorico::open(dataSet, m_prompter, scope, this);
}

QString TfrmEditar::fieldCaption(const QString& column)
{
    if (column.compare(pgmq::NrAssinantes, Qt::CaseInsensitive) == 0)
        return assinantesCaption();
    if (column.compare(pgmq::TpSituacao, Qt::CaseInsensitive) == 0)
        return situacaoCaption();
    for (const BoxSpec& box : boxes()) {
        for (const FieldSpec& f : box.fields) {
            if (column.compare(f.column, Qt::CaseInsensitive) == 0)
                return shortName(box.caption) + QLatin1Char(' ') + f.caption;
        }
    }
    return column;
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

void TfrmEditar::sayRefusals(DbIntegerEdit* edit, const QString& caption)
{
    connect(edit, &DbIntegerEdit::inputRefused, lblAviso, [this, caption] {
        lblAviso->setText(
            forms::messages::numeroRecusado(caption, DbIntegerEdit::minimum(), DbIntegerEdit::maximum()));
    });
    connect(edit, &QLineEdit::textEdited, lblAviso, &QLabel::clear);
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
        !m_prompter.ask(forms::messages::sairSemGravar(), Prompter::Default::Nao)) {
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
