#pragma once

// A connection to the server's database, SQLite or PostgreSQL, through prepared statements only:
// every value travels as a bound parameter ($1, $2, ... in the SQL text), never inside it.

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace server {

using SqlValue = std::variant<std::nullptr_t, std::string, double, int64_t>;
using SqlRow = std::vector<std::optional<std::string>>;

struct SqlError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SqlConnection {
public:
    virtual ~SqlConnection() = default;
    // Runs one statement; the same SQL text is prepared once per connection and reused.
    virtual std::vector<SqlRow> Exec(std::string const& sql, std::vector<SqlValue> const& params = {}) = 0;
    // Runs a script of plain statements (the schema); no parameters.
    virtual void ExecScript(std::string const& script) = 0;
    // Rows the last Exec changed.
    virtual int64_t Changes() = 0;
};

// "sqlite:PATH" or a PostgreSQL URI ("postgresql://..."); throws SqlError with a reason that
// carries no password.
std::unique_ptr<SqlConnection> OpenSql(std::string const& location);

std::unique_ptr<SqlConnection> OpenSqlite(std::string const& path);
std::unique_ptr<SqlConnection> OpenPostgres(std::string const& uri);

// A location fit for a log line: the password of a URI replaced by "***".
std::string RedactLocation(std::string const& location);

} // namespace server
