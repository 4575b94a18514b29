#include "Sql.h"

#include <sqlite3.h>

#include <map>

namespace server {

namespace {

class SqliteConnection final : public SqlConnection {
public:
    explicit SqliteConnection(std::string const& path)
    {
        if (sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) != SQLITE_OK) {
            std::string const reason = _db ? sqlite3_errmsg(_db) : "out of memory";
            sqlite3_close(_db);
            _db = nullptr;
            throw SqlError("cannot open the SQLite database " + path + ": " + reason);
        }
        sqlite3_busy_timeout(_db, 5000);
        ExecScript("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA foreign_keys=ON;");
    }

    ~SqliteConnection() override
    {
        for (auto& [sql, statement] : _statements)
            sqlite3_finalize(statement);
        sqlite3_close(_db);
    }

    std::vector<SqlRow> Exec(std::string const& sql, std::vector<SqlValue> const& params) override
    {
        sqlite3_stmt* statement = Prepared(sql);
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        for (size_t i = 0; i < params.size(); ++i) {
            int const index = static_cast<int>(i) + 1;
            int const bound = std::visit(
                [&](auto const& value) -> int {
                    using T = std::decay_t<decltype(value)>;
                    if constexpr (std::is_same_v<T, std::nullptr_t>)
                        return sqlite3_bind_null(statement, index);
                    else if constexpr (std::is_same_v<T, std::string>)
                        return sqlite3_bind_text(statement, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
                    else if constexpr (std::is_same_v<T, double>)
                        return sqlite3_bind_double(statement, index, value);
                    else
                        return sqlite3_bind_int64(statement, index, value);
                },
                params[i]);
            if (bound != SQLITE_OK)
                throw SqlError(std::string("binding a parameter failed: ") + sqlite3_errmsg(_db));
        }
        std::vector<SqlRow> rows;
        for (;;) {
            int const step = sqlite3_step(statement);
            if (step == SQLITE_DONE)
                break;
            if (step != SQLITE_ROW) {
                std::string const reason = sqlite3_errmsg(_db);
                sqlite3_reset(statement);
                throw SqlError("statement failed: " + reason);
            }
            SqlRow row;
            int const columns = sqlite3_column_count(statement);
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(statement, c) == SQLITE_NULL)
                    row.emplace_back(std::nullopt);
                else
                    row.emplace_back(std::string(reinterpret_cast<char const*>(sqlite3_column_text(statement, c)),
                        static_cast<size_t>(sqlite3_column_bytes(statement, c))));
            }
            rows.push_back(std::move(row));
        }
        _changes = sqlite3_changes64(_db);
        sqlite3_reset(statement);
        return rows;
    }

    void ExecScript(std::string const& script) override
    {
        char* message = nullptr;
        if (sqlite3_exec(_db, script.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
            std::string const reason = message ? message : "unknown error";
            sqlite3_free(message);
            throw SqlError("script failed: " + reason);
        }
    }

    int64_t Changes() override { return _changes; }

private:
    sqlite3_stmt* Prepared(std::string const& sql)
    {
        if (auto const it = _statements.find(sql); it != _statements.end())
            return it->second;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v3(_db, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
            throw SqlError(std::string("cannot prepare a statement: ") + sqlite3_errmsg(_db));
        _statements.emplace(sql, statement);
        return statement;
    }

    sqlite3* _db = nullptr;
    std::map<std::string, sqlite3_stmt*> _statements;
    int64_t _changes = 0;
};

} // namespace

std::unique_ptr<SqlConnection> OpenSqlite(std::string const& path) { return std::make_unique<SqliteConnection>(path); }

} // namespace server
