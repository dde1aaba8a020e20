#pragma once

#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QLineEdit;
class QToolButton;

// A date picker that, unlike QDateEdit, can hold no date at all. The user types the date
// or picks it from a drop-down calendar. Typed text is read when the field is left or
// Enter is pressed: "d/m/yy", "dd/mm/yyyy", "ddmmyyyy" and "ddmmyy" are accepted, with
// two-digit years read as 1950-2049; text that is not a real day is refused and the
// picker goes back to the date it held (possibly none).
class DateEdit : public QWidget
{
    Q_OBJECT

public:
    explicit DateEdit(QWidget* parent = nullptr);

    // "dd/MM/yyyy", or empty while no date is held.
    QString text() const;
    // Invalid while no date is held.
    QDate date() const { return m_date; }

    void setDate(QDate date);
    void clear();

    // As wide as a date needs, not as wide as a general text box.
    QSize sizeHint() const override { return minimumSizeHint(); }

    // Parses what a user may type; an invalid date for text that is not a real day.
    static QDate parse(const QString& text);

signals:
    void dateChanged(QDate date);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitEditToDate();
    void commitTypedText();
    void showCalendar();
    void calendarChosen(QDate date);

    QLineEdit* m_edit;
    QToolButton* m_button;
    QCalendarWidget* m_calendar = nullptr;
    QDate m_date;
};
