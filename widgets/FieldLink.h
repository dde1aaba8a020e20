#pragma once

#include "db/DataSource.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

class Prompter;

// The link of one data-aware control to one field of a data source's current row: what
// the field holds, and the write of a user's change (auto-edit first). A write that fails
// goes to the error box.
class FieldLink
{
public:
    explicit FieldLink(Prompter& prompter) : m_prompter(prompter) {}

    // `show` runs whenever the control must show the field again (another row, a post,
    // a cancel, a reset) and once at once.
    void bind(db::DataSource* source, const QString& field, QObject* receiver, std::function<void()> show);
    [[nodiscard]] db::DataSource* dataSource() const { return m_source; }
    [[nodiscard]] const QString& field() const { return m_field; }

    // The field in the current row, pending values included; NULL when the query is
    // closed, lacks the field or has no current row.
    [[nodiscard]] QVariant value() const;
    // Puts the row into edit mode and writes `v`. False when there is no row to edit or
    // the write failed (the error has been shown).
    bool write(const QVariant& v);
    // True while write() runs: the control's own change comes back as a record change.
    [[nodiscard]] bool writing() const { return m_writing; }

private:
    Prompter& m_prompter;
    QPointer<db::DataSource> m_source;
    QString m_field;
    QMetaObject::Connection m_connection;
    bool m_writing = false;
};
