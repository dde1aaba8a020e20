#pragma once

#include <QString>

#include <cstdio>

// What the companion commands share about writing to their standard streams.
namespace console {

// Writes the text in the locale's encoding and flushes it at once, so that a closed pipe
// or a full disk is noticed here and not lost when the command ends.
inline bool write(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toLocal8Bit();
    const bool written = std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream) ==
                         static_cast<std::size_t>(bytes.size());
    return std::fflush(stream) == 0 && written;
}

inline QString saidaPadraoFalhou()
{
    return QStringLiteral("Não foi possível escrever na saída padrão");
}

} // namespace console
