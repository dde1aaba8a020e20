/*
 * Keeps the message, its UTF-8 copy, kind and native code.
 */
#include "core/AppError.h"

AppError::AppError(QString text, Kind kind, unsigned nativeCode)
    : m_text(std::move(text)), m_utf8(m_text.toStdString()), m_kind(kind), m_nativeCode(nativeCode)
{
}
