#include "widgets/DateEdit.h"

#include "core/LocaleDates.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>

namespace {

const QString displayPattern = QStringLiteral("dd/MM/yyyy");

bool allDigits(QStringView text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return !text.isEmpty();
}

// Two-digit years fall in 1950-2049; four digits are taken as written.
int fullYear(QStringView digits)
{
    const int year = digits.toInt();
    if (digits.size() == 4)
        return year;
    return year < 50 ? 2000 + year : 1900 + year;
}

QDate makeDate(QStringView day, QStringView month, QStringView year)
{
    const bool shapeOk = allDigits(day) && day.size() <= 2 && allDigits(month) && month.size() <= 2 &&
                         allDigits(year) && (year.size() == 2 || year.size() == 4);
    if (!shapeOk)
        return {};
    // QDate refuses day 0, month 13, 31/02 and year 0 on its own.
    return {fullYear(year), month.toInt(), day.toInt()};
}

} // namespace

DateEdit::DateEdit(QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(this)), m_button(new QToolButton(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit);
    layout->addWidget(m_button);

    m_edit->setObjectName(QStringLiteral("edit"));
    // Room for any accepted form ("dd/mm/yyyy" is the longest), not for a page of text.
    m_edit->setMaxLength(10);
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::editingFinished, this, [this] { commitTypedText(); });

    m_button->setObjectName(QStringLiteral("calendarButton"));
    m_button->setArrowType(Qt::DownArrow);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setFixedWidth(18);
    connect(m_button, &QToolButton::clicked, this, &DateEdit::showCalendar);

    setFocusProxy(m_edit);
    setFocusPolicy(m_edit->focusPolicy());
    fitEditToDate();
}

void DateEdit::fitEditToDate()
{
    // Wide enough for a whole date in the current font, so a layout never cuts it.
    QStyleOptionFrame option;
    option.initFrom(m_edit);
    option.lineWidth = m_edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, m_edit);
    const QFontMetrics metrics = m_edit->fontMetrics();
    // The edit keeps a 2-pixel margin each side of its text, and room for the cursor.
    const QSize text(metrics.horizontalAdvance(QStringLiteral("00/00/0000")) + 2 * 2 + 1, metrics.height());
    m_edit->setMinimumWidth(
        m_edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, m_edit).width());
}

void DateEdit::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitEditToDate();
    QWidget::changeEvent(event);
}

QString DateEdit::shown(QDate date) const
{
    return date.isValid() ? LocaleDates::format(date, displayPattern, locale()) : QString();
}

QString DateEdit::text() const
{
    return shown(m_date);
}

void DateEdit::setFieldName(const QString& name)
{
    setAccessibleName(name);
    m_edit->setAccessibleName(name);
}

void DateEdit::setDate(QDate date)
{
    const QDate held = date.isValid() ? date : QDate();
    // The box is rewritten even when the date stays, so refused text disappears.
    m_edit->setText(shown(held));
    if (held == m_date)
        return;
    m_date = held;
    emit dateChanged(m_date);
}

void DateEdit::clear()
{
    setDate(QDate());
}

QDate DateEdit::parse(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (allDigits(trimmed)) {
        if (trimmed.size() != 6 && trimmed.size() != 8)
            return {};
        const QStringView digits(trimmed);
        return makeDate(digits.mid(0, 2), digits.mid(2, 2), digits.mid(4));
    }
    // Any separator a user may type, the locale's own among them.
    QString unified = trimmed;
    for (const QString& s : {QStringLiteral("-"), QStringLiteral("."), LocaleDates::separator(QLocale())})
        unified.replace(s, QStringLiteral("/"));
    const QList<QStringView> parts = QStringView(unified).split(u'/');
    if (parts.size() != 3)
        return {};
    return makeDate(parts[0], parts[1], parts[2]);
}

bool DateEdit::commitTypedText()
{
    const QString typed = m_edit->text();
    if (typed.trimmed().isEmpty()) {
        clear();
        return true;
    }
    const QDate date = parse(typed);
    if (date.isValid()) {
        setDate(date);
        return true;
    }
    setDate(m_date);
    emit textRefused(typed.trimmed());
    return false;
}

void DateEdit::showCalendar()
{
    // Text typed just before is taken first, so the calendar opens on it.
    commitTypedText();
    if (!m_calendar) {
        // A child with the popup flag: owned by the picker, closed by any click outside it.
        m_calendar = new QCalendarWidget(this);
        m_calendar->setObjectName(QStringLiteral("calendar"));
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        connect(m_calendar, &QCalendarWidget::clicked, this, &DateEdit::calendarChosen);
        connect(m_calendar, &QCalendarWidget::activated, this, &DateEdit::calendarChosen);
    }
    const QDate shown = m_date.isValid() ? m_date : QDate::currentDate();
    m_calendar->setSelectedDate(shown);
    m_calendar->setCurrentPage(shown.year(), shown.month());

    // Below the picker, or above it when the screen ends first.
    const QSize size = m_calendar->sizeHint();
    QPoint topLeft = mapToGlobal(QPoint(0, height()));
    if (const QScreen* here = screen()) {
        const QRect area = here->availableGeometry();
        if (topLeft.y() + size.height() > area.bottom())
            topLeft.setY(mapToGlobal(QPoint(0, 0)).y() - size.height());
        topLeft.setX(qBound(area.left(), topLeft.x(), area.right() - size.width()));
    }
    m_calendar->setGeometry(QRect(topLeft, size));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DateEdit::calendarChosen(QDate date)
{
    m_calendar->hide();
    setDate(date);
    m_edit->setFocus(Qt::PopupFocusReason);
}

bool DateEdit::eventFilter(QObject* watched, QEvent* event)
{
    // Alt+Down and F4 open the calendar from the keyboard, as on other drop-downs.
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool altDown = key->key() == Qt::Key_Down && (key->modifiers() & Qt::AltModifier);
        if (key->key() == Qt::Key_F4 || altDown) {
            showCalendar();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
