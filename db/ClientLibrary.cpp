/*
 * Loads a database client library from a file at run time, once per path. load keeps a
 * process-wide cache under a mutex and returns the cached object for a path seen before. Otherwise
 * it loads the file, resolves each needed function into a ClientApi table, starts the library,
 * then caches and returns it. Any failure throws AppError with Kind::BadSetting and caches
 * nothing, so a later call with the same path tries again.
 */
#include "db/ClientLibrary.h"

#include "core/AppError.h"
#include "db/ClientApi.h"
#include "db/Messages.h"

#include <QHash>
#include <QLibrary>
#include <QMutex>

namespace db {

namespace {

// Looks up one symbol and casts it to the pointer type of its target field. A missing symbol
// throws, naming the library's file and the function.
template <typename F> void resolve(QLibrary& lib, F& target, const char* name)
{
    target = reinterpret_cast<F>(lib.resolve(name));
    if (!target)
        throw AppError(messages::libraryLacksFunction(lib.fileName(), QString::fromLatin1(name)),
                       AppError::Kind::BadSetting);
}

} // namespace

ClientLibrary::~ClientLibrary() = default;

std::shared_ptr<const ClientLibrary> ClientLibrary::load(const QString& path)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const ClientLibrary>> loaded;
    QMutexLocker locker(&mutex);
    // The key is the path text as given, so two spellings of one file make two cache entries and
    // two objects.
    if (auto found = loaded.value(path))
        return found;

    // QLibrary never unloads on destruction, and the cache keeps every loaded library for
    // the life of the process: connections hold function pointers into it.
    auto lib = std::make_unique<QLibrary>(path);
    // QLibrary's own reason for the failure is carried into the message.
    if (!lib->load()) {
        const QString reason = lib->errorString();
        throw AppError(messages::libraryNotLoaded(path, reason), AppError::Kind::BadSetting);
    }
    auto api = std::make_unique<ClientApi>();
    resolve(*lib, api->server_init, "mysql_server_init");
    resolve(*lib, api->init, "mysql_init");
    resolve(*lib, api->options, "mysql_options");
    resolve(*lib, api->real_connect, "mysql_real_connect");
    resolve(*lib, api->close, "mysql_close");
    resolve(*lib, api->error, "mysql_error");
    resolve(*lib, api->errnum, "mysql_errno");
    resolve(*lib, api->ping, "mysql_ping");
    resolve(*lib, api->real_query, "mysql_real_query");
    resolve(*lib, api->store_result, "mysql_store_result");
    resolve(*lib, api->free_result, "mysql_free_result");
    resolve(*lib, api->num_fields, "mysql_num_fields");
    resolve(*lib, api->num_rows, "mysql_num_rows");
    resolve(*lib, api->fetch_fields, "mysql_fetch_fields");
    resolve(*lib, api->fetch_row, "mysql_fetch_row");
    resolve(*lib, api->fetch_lengths, "mysql_fetch_lengths");
    resolve(*lib, api->field_count, "mysql_field_count");
    resolve(*lib, api->affected_rows, "mysql_affected_rows");
    resolve(*lib, api->autocommit, "mysql_autocommit");
    resolve(*lib, api->real_escape_string, "mysql_real_escape_string");
    resolve(*lib, api->stmt_init, "mysql_stmt_init");
    resolve(*lib, api->stmt_prepare, "mysql_stmt_prepare");
    resolve(*lib, api->stmt_bind_param, "mysql_stmt_bind_param");
    resolve(*lib, api->stmt_execute, "mysql_stmt_execute");
    resolve(*lib, api->stmt_close, "mysql_stmt_close");
    resolve(*lib, api->stmt_error, "mysql_stmt_error");
    resolve(*lib, api->stmt_errno, "mysql_stmt_errno");
    resolve(*lib, api->stmt_affected_rows, "mysql_stmt_affected_rows");
    resolve(*lib, api->stmt_insert_id, "mysql_stmt_insert_id");
    resolve(*lib, api->stmt_field_count, "mysql_stmt_field_count");
    resolve(*lib, api->stmt_bind_result, "mysql_stmt_bind_result");
    resolve(*lib, api->stmt_fetch, "mysql_stmt_fetch");
    resolve(*lib, api->stmt_free_result, "mysql_stmt_free_result");
    resolve(*lib, api->stmt_store_result, "mysql_stmt_store_result");
    resolve(*lib, api->stmt_num_rows, "mysql_stmt_num_rows");
    resolve(*lib, api->thread_id, "mysql_thread_id");
    // Left null, without an error, when the library lacks the symbol; callers test it before use.
    api->get_socket = reinterpret_cast<decltype(api->get_socket)>(lib->resolve("mysql_get_socket"));

    // Runs only after every required function resolved. A nonzero result means the library could
    // not start, and nothing is cached.
    if (api->server_init(0, nullptr, nullptr) != 0)
        throw AppError(messages::libraryNotStarted(path), AppError::Kind::BadSetting);

    // Built with new because the constructor is private, which make_shared cannot reach.
    std::shared_ptr<ClientLibrary> library(new ClientLibrary);
    library->m_path = path;
    library->m_api = std::move(api);
    library->m_library = std::move(lib);
    loaded.insert(path, library);
    return library;
}

} // namespace db
