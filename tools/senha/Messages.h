#pragma once

#include <QString>

// What tramelia-senha says on its standard streams.
namespace senha::messages {

inline QString usage()
{
    return QStringLiteral("Uso: tramelia-senha\n"
                          "\n"
                          "Pede a nova senha de acesso duas vezes, sem mostrá-la, e escreve na saída\n"
                          "padrão a linha Senha=pbkdf2-sha256$... para a seção [Acesso] do pgmq.ini.\n"
                          "Quando a entrada padrão não é um terminal, a senha é a primeira linha lida.\n"
                          "\n"
                          "  -h, --help   mostra esta ajuda\n");
}
inline QString argumentoDesconhecido(const QString& arg)
{
    return QStringLiteral("Argumento desconhecido: \"%1\"").arg(arg);
}
inline QString novaSenha()
{
    return QStringLiteral("Nova senha de acesso: ");
}
inline QString repitaSenha()
{
    return QStringLiteral("Repita a nova senha: ");
}
inline QString senhasNaoConferem()
{
    return QStringLiteral("As senhas digitadas não conferem.");
}
inline QString senhaVazia()
{
    return QStringLiteral("A senha não pode ser vazia.");
}
// Neither can be typed in the password dialog: a hash of them would be a password no
// one can give.
inline QString senhaComNulo()
{
    return QStringLiteral("A senha não pode conter o caractere nulo.");
}
inline QString senhaInvalida()
{
    return QStringLiteral("A senha contém bytes que não formam um texto válido.");
}

} // namespace senha::messages
