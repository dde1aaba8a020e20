#pragma once

#include <QString>

// What the start-up pieces say to the user.
namespace app::messages {

// Asked when another copy of the program is already running.
inline QString jaAberto()
{
    return QStringLiteral("O TRAMELIA já está aberto, deseja abrir novamente?");
}

// `tramelia --help`; the settings line follows it.
inline QString ajuda()
{
    return QStringLiteral("Uso: tramelia [--help] [--versao]\n"
                          "\n"
                          "Abre o Ostrevo Tramelia: as contagens dos indicadores PGMQ por período de\n"
                          "coleta e APS. O servidor e a senha de acesso vêm de pgmq.ini na pasta do\n"
                          "programa ou, sem ele, de /etc/tramelia/pgmq.ini; a última linha diz qual.\n"
                          "\n"
                          "  --help                mostra esta ajuda\n"
                          "  --versao, --version   mostra a versão\n");
}

} // namespace app::messages
