#pragma once

#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QLineEdit;
class QToolButton;

// A date picker that, unlike QDateEdit, can hold no date at all. The user types the date
// or picks it from a drop-down calendar. Dates are shown as day, month, year with the
// locale's date separator. Typed text is read when the field is left, Enter is pressed or
// a command asks for it: "d/m/yy", "dd/mm/yyyy" (with "/", "-", "." or the locale's
// separator), "ddmmyyyy" and "ddmmyy" are accepted, with two-digit years read as
// 1950-2049; text that is not a real day is refused, the picker goes back to the date it
// held (possibly none) and says so through textRefused.
class DateEdit : public QWidget
{
    Q_OBJECT

public:
    explicit DateEdit(QWidget* parent = nullptr);

    // "dd/MM/yyyy" with the locale's separator, or empty while no date is held.
    [[nodiscard]] QString text() const;
    // Invalid while no date is held.
    [[nodiscard]] QDate date() const { return m_date; }

    void setDate(QDate date);
    void clear();
    // Takes the text typed so far. False when it was refused (the picker then holds and
    // shows its previous date, and textRefused was emitted).
    bool commitTypedText();
    // The name a screen reader announces, for the text field as well as the picker.
    void setFieldName(const QString& name);
    [[nodiscard]] QLineEdit* lineEdit() const { return m_edit; }

    // As wide as a date needs, not as wide as a general text box.
    [[nodiscard]] QSize sizeHint() const override { return minimumSizeHint(); }

    // Parses what a user may type; an invalid date for text that is not a real day.
    static QDate parse(const QString& text);

signals:
    void dateChanged(QDate date);
    void textRefused(const QString& typed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitEditToDate();
    [[nodiscard]] QString shown(QDate date) const;
    void showCalendar();
    void calendarChosen(QDate date);

    QLineEdit* m_edit;
    QToolButton* m_button;
    QCalendarWidget* m_calendar = nullptr;
    QDate m_date;
};
