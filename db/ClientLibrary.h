#pragma once

#include <QString>
#include <memory>

class QLibrary;

struct ClientApi;

namespace db {

// The database client library, loaded at run time from a file the program names (it is
// never linked). Each file is loaded once and stays loaded for the life of the process.
class ClientLibrary
{
public:
    // Loads the library at `path` and resolves every function the data layer uses.
    // Throws AppError when the file cannot be loaded or lacks a function.
    static std::shared_ptr<const ClientLibrary> load(const QString& path);

    [[nodiscard]] const ClientApi& api() const { return *m_api; }
    [[nodiscard]] QString path() const { return m_path; }

    ~ClientLibrary();

private:
    ClientLibrary() = default;
    QString m_path;
    std::unique_ptr<ClientApi> m_api;
    std::unique_ptr<QLibrary> m_library;
};

} // namespace db
