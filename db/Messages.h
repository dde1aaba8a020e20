#pragma once

#include <QString>

// Every text of the data layer that can reach the user. Statement texts (SQL) stay with
// the code that runs them.
namespace db::messages {

// A data set's failures. Each reaches the user prefixed with the name of the query that
// raised it: "<name>: <message>".
inline QString closedDataSet()
{
    return QStringLiteral("Não é possível realizar esta operação em um arquivo fechado");
}
inline QString fieldNotFound(const QString& field)
{
    return QStringLiteral("Campo '%1' não encontrado").arg(field);
}
inline QString notEditing()
{
    return QStringLiteral("Arquivo não está em modo de edição ou inserção");
}
inline QString changedByOtherUser()
{
    return QStringLiteral(
        "O registro foi alterado por outro usuário. Atualize as informações e tente novamente.");
}
// Without a program that can name the values typed (see StoreConflictHandler).
inline QString rowDeleted()
{
    return QStringLiteral("O registro foi excluído por outro usuário; as alterações não foram gravadas.");
}
// The text of a store that the user chose not to make; no box shows it.
inline QString notStored()
{
    return QStringLiteral("A alteração não foi gravada");
}
inline QString noRows()
{
    return QStringLiteral("O comando não devolveu registros");
}
inline QString noRowToEdit()
{
    return QStringLiteral("Não há registro para editar");
}
inline QString noTableToStore()
{
    return QStringLiteral("Não é possível gravar: o comando não indica a tabela");
}
inline QString noPrimaryKey()
{
    return QStringLiteral("Não é possível gravar: a tabela não tem chave primária");
}
inline QString columnCountMismatch(unsigned got, qsizetype expected)
{
    return QStringLiteral("A instrução devolveu %1 colunas, esperadas %2").arg(got).arg(expected);
}
// A value that the server sent longer than the room the program keeps for it.
inline QString valorMaiorQueOEspaco()
{
    return QStringLiteral("Um valor lido do servidor é maior que o espaço reservado para ele");
}
inline QString connectionLost()
{
    return QStringLiteral("A conexão com o servidor do banco de dados foi perdida");
}

// The client library, which the program loads itself (see ClientLibrary).
inline QString libraryNotLoaded(const QString& path, const QString& reason)
{
    return QStringLiteral("Não foi possível carregar a biblioteca cliente do banco de dados \"%1\" (%2)")
        .arg(path, reason);
}
inline QString libraryLacksFunction(const QString& path, const QString& function)
{
    return QStringLiteral("A biblioteca cliente do banco de dados \"%1\" não tem a função %2")
        .arg(path, function);
}
inline QString libraryNotStarted(const QString& path)
{
    return QStringLiteral("A biblioteca cliente do banco de dados \"%1\" não pôde ser iniciada").arg(path);
}

// The connection itself, before any server has a say.
inline QString noConnection()
{
    return QStringLiteral("Não há conexão com o servidor");
}
inline QString outOfMemory()
{
    return QStringLiteral("Memória insuficiente para a conexão com o servidor");
}
// Stands for the server's own words when there is no open connection to have any.
inline QString notConnected()
{
    return QStringLiteral("não conectado");
}

// The server's and client library's failures, told as their cause and what to do; the
// server's own words go to the details of the box.
inline QString servidorNaoAtende()
{
    return QStringLiteral(
        "O servidor do banco de dados não responde. Verifique a rede ou avise o administrador");
}
inline QString servidorDesconhecido()
{
    return QStringLiteral("O nome do servidor do banco de dados não foi encontrado na rede. Verifique o "
                          "HostName de pgmq.ini ou avise o administrador");
}
inline QString conexaoPerdida()
{
    return QStringLiteral("A conexão com o servidor do banco de dados foi perdida. O programa tenta "
                          "reconectar sozinho a cada 10 segundos; depois, repita a operação");
}
inline QString acessoRecusado()
{
    return QStringLiteral("O servidor do banco de dados recusou o acesso (usuário, senha ou permissão). "
                          "Verifique pgmq.ini ou avise o administrador");
}
inline QString bancoInexistente()
{
    return QStringLiteral(
        "O banco de dados informado em pgmq.ini não existe no servidor. Avise o administrador");
}
inline QString noIndisponivel()
{
    return QStringLiteral(
        "O servidor do banco de dados ainda não está pronto para uso (nó do cluster fora do "
        "grupo). O programa tenta outro servidor; repita a operação em instantes");
}
inline QString registroDuplicado()
{
    return QStringLiteral("O servidor recusou o registro: já existe um registro com os mesmos dados");
}
inline QString registroBloqueado()
{
    return QStringLiteral("Os registros estão bloqueados por outro usuário ou programa há tempo demais. "
                          "Tente de novo em instantes; se persistir, avise o administrador");
}
inline QString valorForaDoIntervalo()
{
    return QStringLiteral("O servidor recusou o valor: fora do intervalo permitido");
}
inline QString textoLongoDemais()
{
    return QStringLiteral("O servidor recusou o valor: texto longo demais para o campo");
}
inline QString tabelaInexistente()
{
    return QStringLiteral("A tabela não existe no banco de dados. Avise o administrador");
}
inline QString gravacaoColidiu()
{
    return QStringLiteral("O servidor recusou a gravação: ela colidiu com a de outro usuário feita ao mesmo "
                          "tempo. Atualize as informações e tente novamente");
}
inline QString somenteLeitura()
{
    return QStringLiteral("O servidor do banco de dados está aceitando apenas consultas no momento (somente "
                          "leitura); nada foi gravado. Avise o administrador");
}
inline QString erroDoServidor()
{
    return QStringLiteral("O servidor do banco de dados informou um erro");
}
inline QString nenhumServidor()
{
    return QStringLiteral("Nenhum dos servidores do banco de dados respondeu");
}
inline QString waitCancelled()
{
    return QStringLiteral("A espera pelo servidor do banco de dados foi cancelada. A conexão será refeita; "
                          "confira as informações antes de continuar");
}
// The cause, with the number that the administrator looks up.
inline QString comNumero(const QString& what, unsigned errorNumber)
{
    return QStringLiteral("%1 (erro %2)").arg(what).arg(errorNumber);
}
inline QString comTextoDoServidor(const QString& what, unsigned errorNumber, const QString& serverText)
{
    return QStringLiteral("%1 (erro %2: %3)").arg(what).arg(errorNumber).arg(serverText);
}
inline QString detalhes(unsigned errorNumber, const QString& serverText)
{
    return QStringLiteral("Erro %1: %2").arg(errorNumber).arg(serverText);
}

// The host setting: an entry that names no server, in full and in a few words.
inline QString portaInvalidaEm(const QString& entry)
{
    return QStringLiteral("Porta inválida no servidor \"%1\" de HostName").arg(entry);
}
inline QString enderecoInvalidoEm(const QString& entry)
{
    return QStringLiteral("Endereço inválido no servidor \"%1\" de HostName").arg(entry);
}
inline QString portaInvalida()
{
    return QStringLiteral("porta inválida");
}
inline QString enderecoInvalido()
{
    return QStringLiteral("endereço inválido");
}
// Why connecting to an entry failed, in a few words.
inline QString nomeNaoEncontrado()
{
    return QStringLiteral("nome não encontrado");
}
inline QString naoRespondeu()
{
    return QStringLiteral("não respondeu");
}
// A cluster node that answers but may not be used; `why` names the node's own state.
inline QString noNaoPronto(const QString& why)
{
    return QStringLiteral("O nó do cluster não está pronto para uso (%1)").arg(why);
}

// A message preceded by what it concerns: the query that raised it, the host entry that
// failed, or the caller's context.
inline QString prefixed(const QString& owner, const QString& message)
{
    return QStringLiteral("%1: %2").arg(owner, message);
}

} // namespace db::messages
