#pragma once

#include "widgets/FieldLink.h"

#include <QComboBox>
#include <QList>
#include <QPair>

class Prompter;

// A drop-down list bound to a code field of the current row: it shows a name for each
// stored code, in the order given, and nothing for a code outside the list. A choice by
// the user puts the row into edit mode through the data source (refused when there is no
// row to edit) and writes the chosen code to the pending row. A failed write goes to the
// error box.
class DbComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit DbComboBox(Prompter& prompter, QWidget* parent = nullptr);

    void setDataSource(db::DataSource* dataSource, const QString& field);
    // Pairs of shown name and stored code.
    void setItems(const QList<QPair<QString, QString>>& items);
    // When on, typing a letter also opens the list.
    void setAutoDropDown(bool on) { m_autoDropDown = on; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void readField();
    void userChose(int index);

    FieldLink m_link;
    bool m_autoDropDown = false;
};
