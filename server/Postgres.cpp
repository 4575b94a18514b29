#include "Sql.h"

#include <libpq-fe.h>

#include <charconv>
#include <map>

namespace server {

namespace {

std::string Text(double value)
{
    char buffer[64];
    auto const result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

class PostgresConnection final : public SqlConnection {
public:
    explicit PostgresConnection(std::string const& uri)
    {
        _connection = PQconnectdb(uri.c_str());
        if (!_connection || PQstatus(_connection) != CONNECTION_OK) {
            std::string const reason = _connection ? PQerrorMessage(_connection) : "out of memory";
            PQfinish(_connection);
            _connection = nullptr;
            throw SqlError("cannot connect to PostgreSQL at " + RedactLocation(uri) + ": " + reason);
        }
        // Notices (e.g. "relation already exists, skipping") are not errors; keep them out of the log.
        PQsetNoticeProcessor(
            _connection, [](void*, char const*) {}, nullptr);
    }

    ~PostgresConnection() override { PQfinish(_connection); }

    std::vector<SqlRow> Exec(std::string const& sql, std::vector<SqlValue> const& params) override
    {
        std::string const& name = Prepared(sql, static_cast<int>(params.size()));
        std::vector<std::string> texts(params.size());
        std::vector<char const*> values(params.size(), nullptr);
        for (size_t i = 0; i < params.size(); ++i) {
            std::visit(
                [&](auto const& value) {
                    using T = std::decay_t<decltype(value)>;
                    if constexpr (std::is_same_v<T, std::nullptr_t>)
                        return;
                    else if constexpr (std::is_same_v<T, std::string>)
                        texts[i] = value;
                    else if constexpr (std::is_same_v<T, double>)
                        texts[i] = Text(value);
                    else
                        texts[i] = std::to_string(value);
                    values[i] = texts[i].c_str();
                },
                params[i]);
        }
        PGresult* result = PQexecPrepared(_connection, name.c_str(), static_cast<int>(params.size()), values.data(), nullptr, nullptr, 0);
        auto const status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            std::string const reason = PQresultErrorMessage(result);
            PQclear(result);
            throw SqlError("statement failed: " + reason);
        }
        std::vector<SqlRow> rows;
        int const count = PQntuples(result);
        int const columns = PQnfields(result);
        for (int r = 0; r < count; ++r) {
            SqlRow row;
            for (int c = 0; c < columns; ++c) {
                if (PQgetisnull(result, r, c))
                    row.emplace_back(std::nullopt);
                else
                    row.emplace_back(std::string(PQgetvalue(result, r, c), static_cast<size_t>(PQgetlength(result, r, c))));
            }
            rows.push_back(std::move(row));
        }
        char const* changed = PQcmdTuples(result);
        _changes = changed && *changed ? std::stoll(changed) : 0;
        PQclear(result);
        return rows;
    }

    void ExecScript(std::string const& script) override
    {
        PGresult* result = PQexec(_connection, script.c_str());
        auto const status = PQresultStatus(result);
        std::string const reason = PQresultErrorMessage(result);
        PQclear(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw SqlError("script failed: " + reason);
    }

    int64_t Changes() override { return _changes; }

private:
    std::string const& Prepared(std::string const& sql, int parameterCount)
    {
        if (auto const it = _statements.find(sql); it != _statements.end())
            return it->second;
        std::string name = "s" + std::to_string(_statements.size());
        PGresult* result = PQprepare(_connection, name.c_str(), sql.c_str(), parameterCount, nullptr);
        auto const status = PQresultStatus(result);
        std::string const reason = PQresultErrorMessage(result);
        PQclear(result);
        if (status != PGRES_COMMAND_OK)
            throw SqlError("cannot prepare a statement: " + reason);
        return _statements.emplace(sql, std::move(name)).first->second;
    }

    PGconn* _connection = nullptr;
    std::map<std::string, std::string> _statements;
    int64_t _changes = 0;
};

} // namespace

std::unique_ptr<SqlConnection> OpenPostgres(std::string const& uri) { return std::make_unique<PostgresConnection>(uri); }

std::string RedactLocation(std::string const& location)
{
    // scheme://user:password@host -> scheme://user:***@host
    auto const scheme = location.find("://");
    if (scheme == std::string::npos)
        return location;
    auto const at = location.find('@', scheme + 3);
    if (at == std::string::npos)
        return location;
    auto const colon = location.find(':', scheme + 3);
    if (colon == std::string::npos || colon > at)
        return location;
    return location.substr(0, colon + 1) + "***" + location.substr(at);
}

std::unique_ptr<SqlConnection> OpenSql(std::string const& location)
{
    if (location.rfind("sqlite:", 0) == 0)
        return OpenSqlite(location.substr(7));
    if (location.rfind("postgresql://", 0) == 0 || location.rfind("postgres://", 0) == 0)
        return OpenPostgres(location);
    throw SqlError("unknown database location (use sqlite:PATH or postgresql://...): " + RedactLocation(location));
}

} // namespace server
