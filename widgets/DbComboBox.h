#pragma once

#include "widgets/DropDownList.h"
#include "widgets/FieldLink.h"

#include <QList>
#include <QPair>

class Prompter;

// A drop-down list bound to a code field of the current row: it shows a name for each
// stored code, in the order given, and nothing for a code outside the list. A choice by
// the user puts the row into edit mode through the data source (refused when there is no
// row to edit) and writes the chosen code to the pending row. A failed write goes to the
// error box.
class DbComboBox : public DropDownList
{
    Q_OBJECT

public:
    explicit DbComboBox(Prompter& prompter, QWidget* parent = nullptr);

    void setDataSource(db::DataSource* dataSource, const QString& field);
    // Pairs of shown name and stored code.
    void setItems(const QList<QPair<QString, QString>>& items);

private:
    void readField();
    void userChose(int index);

    FieldLink m_link;
};
