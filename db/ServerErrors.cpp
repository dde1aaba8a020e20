#include "db/ServerErrors.h"

#include "db/Messages.h"

#include <errmsg.h>

namespace db {

AppError::Kind errorKind(unsigned e)
{
    switch (e) {
    case CR_CONNECTION_ERROR:
    case CR_CONN_HOST_ERROR:
    case CR_UNKNOWN_HOST:
    case 1044:
    case 1045:
    case 1049:
        return AppError::Kind::CannotConnect;
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
    case CR_SERVER_LOST_EXTENDED:
    case 4031: // disconnected by the server for inactivity
    // A cluster node that lost its group: as good as gone until it is back, so the watch
    // moves on to another node.
    case NodeNotReadyError:
        return AppError::Kind::ConnectionLost;
    case 1213:
        return AppError::Kind::WriteConflict;
    case 1264:
    case 1690:
        return AppError::Kind::BadValue;
    default:
        // The client library numbers its own failures from 2000 up; the server's are its
        // refusals.
        return e >= 2000 && e < 3000 ? AppError::Kind::Other : AppError::Kind::RefusedByServer;
    }
}

namespace {

QString describeError(unsigned e, const QString& serverText)
{
    QString what;
    switch (e) {
    case CR_CONNECTION_ERROR:
    case CR_CONN_HOST_ERROR:
        what = messages::servidorNaoAtende();
        break;
    case CR_UNKNOWN_HOST:
        what = messages::servidorDesconhecido();
        break;
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
    case CR_SERVER_LOST_EXTENDED:
    case 4031:
        what = messages::conexaoPerdida();
        break;
    case 1044:
    case 1045:
        what = messages::acessoRecusado();
        break;
    case 1049:
        what = messages::bancoInexistente();
        break;
    case NodeNotReadyError:
        what = messages::noIndisponivel();
        break;
    case 1062:
        what = messages::registroDuplicado();
        break;
    case 1205:
        what = messages::registroBloqueado();
        break;
    case 1264:
    case 1690:
        what = messages::valorForaDoIntervalo();
        break;
    case 1406:
        what = messages::textoLongoDemais();
        break;
    case 1146:
        what = messages::tabelaInexistente();
        break;
    case 1213:
        what = messages::gravacaoColidiu();
        break;
    case 1290:
    case 1836:
        what = messages::somenteLeitura();
        break;
    default:
        // A refusal of the server's own (a trigger's or a check's message, say) is told in
        // its words: nothing else says what was wrong.
        return messages::comTextoDoServidor(messages::erroDoServidor(), e, serverText);
    }
    return messages::comNumero(what, e);
}

} // namespace

AppError errorFor(unsigned e, const QString& serverText)
{
    return AppError(describeError(e, serverText), errorKind(e), e)
        .withDetails(messages::detalhes(e, serverText));
}

} // namespace db
