#pragma once

#include <QObject>
#include <QPointer>

namespace db {

class Query;

// Links a query to the controls bound to it. With auto-edit on, a control that the user
// types into puts the current row into edit mode through startEdit().
class DataSource : public QObject
{
    Q_OBJECT

public:
    explicit DataSource(Query& query, QObject* parent = nullptr);

    [[nodiscard]] Query& query() const { return m_query; }
    void setAutoEdit(bool on) { m_autoEdit = on; }
    [[nodiscard]] bool autoEdit() const { return m_autoEdit; }

    // Called by a bound control before it changes a value: true when the current row is
    // (now) pending and may take the change. Throws what edit() throws.
    bool startEdit();

signals:
    // The values that bound controls show may have changed (another row, a reset, a post
    // or a cancel): they read their field again.
    void recordChanged();

private:
    Query& m_query;
    bool m_autoEdit = true;
};

} // namespace db
