#pragma once

#include "widgets/FieldLink.h"

#include <QLineEdit>
#include <limits>

class Prompter;

// A one-line box bound to a whole-number field of the current row. It takes only digits
// with an optional leading minus, within the range of a 32-bit column; blanks around a
// pasted number are dropped. Anything else, typed or pasted, is refused: the box keeps its
// last valid text and emits inputRefused, for the window to say why. The first change puts
// the row into edit mode through the data source (and is refused when there is no row to
// edit); every change is written to the pending row at once, an empty box as NULL. A
// failed write goes to the error box.
class DbIntegerEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit DbIntegerEdit(Prompter& prompter, QWidget* parent = nullptr);

    // The range of the INT columns that hold the counts.
    static constexpr qlonglong minimum() { return std::numeric_limits<qint32>::min(); }
    static constexpr qlonglong maximum() { return std::numeric_limits<qint32>::max(); }

    void setDataSource(db::DataSource* dataSource, const QString& field);
    [[nodiscard]] db::DataSource* dataSource() const { return m_link.dataSource(); }
    [[nodiscard]] QString field() const { return m_link.field(); }

    // The value that `text` stands for: NULL for an empty box (or a lone minus), a whole
    // number, or the digits as text when they do not fit 64 bits (the server judges them).
    static QVariant valueOf(const QString& text);

signals:
    // A keystroke or paste was refused: not a whole number from minimum() to maximum().
    void inputRefused();

private:
    void readField();
    void userEdited(const QString& text);

    FieldLink m_link;
};
