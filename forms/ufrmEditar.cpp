#include "forms/ufrmEditar.h"
#include "data/Messages.h"

#include "core/CommandGuard.h"
#include "core/Prompter.h"
#include "data/PgmqCatalogue.h"
#include "data/Situacao.h"
#include "db/DataSource.h"
#include "db/Query.h"
#include "forms/EditarLayout.h"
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

// The catalogue's row of a column that the layout places (which it checks at compile time).
const pgmq::Column& columnOf(const editarLayout::Field& field)
{
    return pgmq::columns[static_cast<std::size_t>(pgmq::columnIndex(field.column))];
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

    QList<QGroupBox*> boxes;
    for (const editarLayout::Box& spec : editarLayout::boxes) {
        auto* box = new QGroupBox(spec.caption.toString(), this);
        box->setObjectName(QString(spec.name));
        box->setGeometry(spec.geometry);
        boxes << box;
    }
    setTabOrder(Button1, Button2);
    QWidget* previous = Button2;
    int labelNumber = 0;
    for (const editarLayout::Field& f : editarLayout::fields) {
        const pgmq::Column& column = columnOf(f);
        const QString caption = column.caption.toString();
        QWidget* parent = f.box == editarLayout::noBox ? static_cast<QWidget*>(this) : boxes[f.box];
        QWidget* field = nullptr;
        if (column.kind == pgmq::Kind::Situation) {
            auto* combo = new DbComboBox(m_prompter, parent);
            combo->setObjectName(QString(f.name));
            combo->setGeometry(f.geometry);
            QList<QPair<QString, QString>> situacoes;
            for (const Situacao& s : Situacao::all())
                situacoes.append({s.name, s.code});
            combo->setItems(situacoes);
            combo->setAutoDropDown(true);
            combo->setDataSource(&m_dataSource, QString(column.name));
            field = combo;
        } else {
            DbIntegerEdit* edit = countField(QString(f.name), QString(column.name), parent, f.geometry);
            sayRefusals(edit, caption);
            field = edit;
        }
        label(QStringLiteral("Label%1").arg(++labelNumber), caption, parent, f.label, field);
        setTabOrder(previous, field);
        previous = field;
    }
    // Last, so that Tab goes from count to count without stopping on it.
    setTabOrder(previous, btnHistorico);
}

void TfrmEditar::setHistoryAvailable(bool available)
{
    btnHistorico->setEnabled(available);
    btnHistorico->setToolTip(available ? QString() : data::messages::historicoNaoInstalado());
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
    for (const editarLayout::Field& f : editarLayout::fields) {
        if (column.compare(f.column, Qt::CaseInsensitive) != 0)
            continue;
        const QString caption = columnOf(f).caption.toString();
        if (f.box == editarLayout::noBox)
            return caption;
        return shortName(editarLayout::boxes[static_cast<std::size_t>(f.box)].caption.toString()) +
               QLatin1Char(' ') + caption;
    }
    // A column the dialog does not edit (the grid's, the key's, the dates) by the caption the
    // grid or the CSV gives it; one that neither names keeps its own name.
    const QByteArray name = column.toLower().toLatin1();
    const int at = pgmq::columnIndex(QLatin1StringView(name));
    if (at >= 0) {
        const pgmq::Column& c = pgmq::columns[static_cast<std::size_t>(at)];
        if (!c.caption.isEmpty())
            return c.caption.toString();
        if (!c.csvHeader.isEmpty())
            return c.csvHeader.toString();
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
