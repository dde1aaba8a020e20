#pragma once

#include <QString>
#include <exception>
#include <string>

// An error that ends the current command. It carries the Portuguese text that the
// error box shows; every layer below the forms reports failures this way.
class AppError : public std::exception
{
public:
    explicit AppError(QString text);
    const QString& text() const noexcept { return m_text; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_text;
    std::string m_utf8;
};
