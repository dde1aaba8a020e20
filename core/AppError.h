#pragma once

#include <QString>
#include <exception>
#include <string>

// An error that ends the current command. It carries the Portuguese text that the
// error box shows; every layer below the forms reports failures this way. Code that has to
// tell one failure from another asks its kind, never its text: the text is for the user
// and may name the query or hold the server's own words. The server's (or the client
// library's) error number travels beside the text, 0 when the failure is not the server's.
class AppError : public std::exception
{
public:
    enum class Kind
    {
        Other,
        // A setting cannot be used as it stands (a host list, the client library).
        BadSetting,
        // No connection could be made: no server answered, or one refused the login.
        CannotConnect,
        // The connection was there and is gone, or there is none to use.
        ConnectionLost,
        // The row changed since this copy read it; nothing was stored.
        ChangedByOtherUser,
        // The row is no longer on the server (another copy deleted it); nothing was stored.
        RowDeleted,
        // The user answered Não to a question asked on the way: the command ends with no
        // error box, and nothing was stored.
        Declined,
        // The server rolled the write back because another one touched the same rows at the
        // same instant (a deadlock, or a cluster's certification failure).
        WriteConflict,
        // The server refused a value that does not fit its column.
        BadValue,
        // The server refused the statement for another reason (a key, a trigger, a
        // missing table).
        RefusedByServer,
        // The data set is closed, or has no row pending to change.
        Closed,
        // A field or row that is not there.
        NotFound,
        // The user stopped the wait for the server; the connection was given up.
        Cancelled,
    };

    explicit AppError(QString text, Kind kind = Kind::Other, unsigned nativeCode = 0);
    [[nodiscard]] const QString& text() const noexcept { return m_text; }
    [[nodiscard]] Kind kind() const noexcept { return m_kind; }
    [[nodiscard]] unsigned nativeCode() const noexcept { return m_nativeCode; }
    [[nodiscard]] const char* what() const noexcept override { return m_utf8.c_str(); }
    // What the server or the client library said in its own words, with its number: shown
    // only on request ("Mostrar detalhes..."), as it is rarely meant for office staff.
    [[nodiscard]] const QString& details() const noexcept { return m_details; }
    [[nodiscard]] AppError withDetails(QString details) const
    {
        AppError e = *this;
        e.m_details = std::move(details);
        return e;
    }

    // The same failure told with another text (the caller's name put before it, say).
    [[nodiscard]] AppError withText(QString text) const
    {
        return AppError(std::move(text), m_kind, m_nativeCode).withDetails(m_details);
    }

private:
    QString m_text;
    QString m_details;
    std::string m_utf8;
    Kind m_kind = Kind::Other;
    unsigned m_nativeCode = 0;
};
