/*
 * Keeps the server's data in SQL tables, reached through a fixed set of connections that callers
 * on different threads share. A call borrows an idle connection through With, or through
 * Transaction when several statements must succeed together, and waits if none is idle. The mutex
 * guards only the idle list; statements run outside it, each on a connection that one caller
 * holds. Most writes are upserts keyed by player, so a repeated save replaces the row instead of
 * adding one. Values come back as optional text, which the loaders turn into numbers or empty
 * strings.
 */
#include "Store.h"

#include "Random.h"

#include <chrono>

namespace server {

namespace {

double Now() { return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count(); }

// A NULL column reads as 0, but text that does not start with a number makes std::stod throw.
double Number(std::optional<std::string> const& text) { return text ? std::stod(*text) : 0.0; }
// Goes through double, so text such as "12.0" or "1.2e3" also gives a whole number (12 and 1200).
// Fractions are cut off, and values are exact up to 2^53.
int64_t Whole(std::optional<std::string> const& text) { return text ? static_cast<int64_t>(std::stod(*text)) : 0; }

// The names Count accepts. A new table must be added here before it can be counted.
char const* const kTables[] = { "users", "tokens", "settings", "spins", "machine_tables", "events", "remote_config" };

} // namespace

Store::Store(std::function<std::unique_ptr<SqlConnection>()> open, size_t connections, std::string const& schema)
{
    // At least one connection is opened even when 0 is asked for; otherwise front() below would
    // have nothing to use and With would wait forever.
    for (size_t i = 0; i < std::max<size_t>(connections, 1); ++i)
        _idle.push_back(open());
    // One connection is enough to run the schema. No lock is needed, since no other thread can
    // have the object during construction.
    _idle.front()->ExecScript(schema);
}

// Lends one connection to work and passes its result on by value. The result must not refer to the
// connection, which may already serve another thread when the caller sees it. Since the return
// type is deduced, the body has to stand above its callers.
template<typename F>
auto Store::With(F&& work)
{
    std::unique_ptr<SqlConnection> connection;
    {
        std::unique_lock lock(_mutex);
        // Waits with no time limit, and the predicate also covers spurious wakeups. Work must not
        // call another Store method: it would need a second connection while holding the first,
        // and in a pool of one that wait never ends.
        _free.wait(lock, [this] { return !_idle.empty(); });
        connection = std::move(_idle.back());
        _idle.pop_back();
    }
    // Gives the connection back from a destructor, so it returns to the pool whether work returns
    // or throws.
    struct Return {
        Store& store;
        std::unique_ptr<SqlConnection>& connection;
        ~Return()
        {
            {
                // The inner scope releases the mutex before notify_one, so the woken thread does
                // not run straight into a held lock.
                std::lock_guard lock(store._mutex);
                store._idle.push_back(std::move(connection));
            }
            store._free.notify_one();
        }
    } giveBack { *this, connection };
    return work(*connection);
}

// Runs work between BEGIN and COMMIT on one connection. Any exception, including one from COMMIT
// itself, leads to ROLLBACK and then reaches the caller.
template<typename F>
auto Store::Transaction(F&& work)
{
    return With([&](SqlConnection& db) {
        db.Exec("BEGIN");
        try {
            // A void result cannot be kept in a variable, so the two kinds of work need separate
            // branches, chosen at compile time.
            if constexpr (std::is_void_v<decltype(work(db))>) {
                work(db);
                db.Exec("COMMIT");
            } else {
                // The result is held until COMMIT succeeds, so a caller never receives a value
                // from work that was not stored.
                auto result = work(db);
                db.Exec("COMMIT");
                return result;
            }
        } catch (...) {
            // A failing ROLLBACK is swallowed so that the rethrow below reports the first error,
            // the one that explains what went wrong.
            try {
                db.Exec("ROLLBACK");
            } catch (SqlError const&) {
            }
            throw;
        }
    });
}

std::string Store::CreateUser(protocol::CSLoginData const& login, std::string const& tokenHash)
{
    std::string const id = RandomHex(16);
    // Both inserts share a transaction, so a failed token insert leaves no player behind without a
    // token.
    Transaction([&](SqlConnection& db) {
        db.Exec("INSERT INTO users (id, name, type, id_facebook, id_ads, device, model, id_device, created_at) "
                "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)",
            { id, login.name, login.type, login.idFacebook, login.idAds, login.device, login.model, login.idDevice, Now() });
        db.Exec("INSERT INTO tokens (token_hash, user_id, created_at) VALUES ($1, $2, $3)", { tokenHash, id, Now() });
    });
    return id;
}

void Store::AddToken(std::string const& userId, std::string const& tokenHash)
{
    With([&](SqlConnection& db) {
        db.Exec("INSERT INTO tokens (token_hash, user_id, created_at) VALUES ($1, $2, $3)", { tokenHash, userId, Now() });
    });
}

std::optional<std::string> Store::UserForToken(std::string const& tokenHash)
{
    return With([&](SqlConnection& db) -> std::optional<std::string> {
        auto const rows = db.Exec("SELECT user_id FROM tokens WHERE token_hash = $1", { tokenHash });
        // An unknown token and a NULL user both count as no user.
        if (rows.empty() || !rows.front().front())
            return std::nullopt;
        return rows.front().front();
    });
}

void Store::SaveSettings(std::string const& userId, std::string const& record, std::string const& uuid)
{
    With([&](SqlConnection& db) {
        // The first save inserts; later ones replace the record and time, while uuid keeps its
        // first value.
        db.Exec("INSERT INTO settings (user_id, record, uuid, updated_at) VALUES ($1, $2, $3, $4) "
                "ON CONFLICT (user_id) DO UPDATE SET record = excluded.record, updated_at = excluded.updated_at",
            { userId, record, uuid, Now() });
    });
}

std::optional<StoredSettings> Store::LoadSettings(std::string const& userId)
{
    return With([&](SqlConnection& db) -> std::optional<StoredSettings> {
        auto const rows = db.Exec("SELECT record, uuid FROM settings WHERE user_id = $1", { userId });
        if (rows.empty())
            return std::nullopt;
        return StoredSettings { rows[0][0].value_or(""), rows[0][1].value_or("") };
    });
}

void Store::SaveSpin(std::string const& userId, protocol::OnSpinData const& spin)
{
    With([&](SqlConnection& db) {
        db.Exec("INSERT INTO spins (user_id, coins, xp, updated_at) VALUES ($1, $2, $3, $4) "
                "ON CONFLICT (user_id) DO UPDATE SET coins = excluded.coins, xp = excluded.xp, updated_at = excluded.updated_at",
            { userId, spin.coins, spin.xp, Now() });
    });
}

void Store::SaveTable(std::string const& userId, protocol::TableData const& t)
{
    With([&](SqlConnection& db) {
        // The new figures replace the old ones instead of being added, so callers send running
        // totals: uploads of 8 and then 15 spins leave 15, not 23.
        db.Exec("INSERT INTO machine_tables (user_id, name_table, spin_count, win_coins, lose_coins, rtp, free_spin_count, "
                "bonus_coins_win, updated_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9) "
                "ON CONFLICT (user_id, name_table) DO UPDATE SET spin_count = excluded.spin_count, win_coins = excluded.win_coins, "
                "lose_coins = excluded.lose_coins, rtp = excluded.rtp, free_spin_count = excluded.free_spin_count, "
                "bonus_coins_win = excluded.bonus_coins_win, updated_at = excluded.updated_at",
            { userId, t.nameTable, int64_t { t.spinCount }, t.winCoins, t.loseCoins, t.rtp, int64_t { t.freeSpinCount }, t.bonusCoinsWin,
                Now() });
    });
}

std::optional<protocol::TableData> Store::LoadTable(std::string const& userId, std::string const& name)
{
    return With([&](SqlConnection& db) -> std::optional<protocol::TableData> {
        auto const rows = db.Exec("SELECT name_table, spin_count, win_coins, lose_coins, rtp, free_spin_count, bonus_coins_win "
                                  "FROM machine_tables WHERE user_id = $1 AND name_table = $2",
            { userId, name });
        if (rows.empty())
            return std::nullopt;
        auto const& r = rows.front();
        protocol::TableData table;
        // The indexes follow the column order of the SELECT above; change both together.
        table.nameTable = r[0].value_or("");
        table.spinCount = static_cast<int>(Whole(r[1]));
        table.winCoins = Number(r[2]);
        table.loseCoins = Number(r[3]);
        table.rtp = Number(r[4]);
        table.freeSpinCount = static_cast<int>(Whole(r[5]));
        table.bonusCoinsWin = Number(r[6]);
        return table;
    });
}

int64_t Store::AddEvents(std::string const& userId, std::vector<protocol::AnalyticsEvent> const& events)
{
    // One transaction for the whole batch: if one insert fails, none of its events stay and the
    // caller can send them all again.
    return Transaction([&](SqlConnection& db) {
        int64_t added = 0;
        double const now = Now();
        for (auto const& event : events) {
            db.Exec("INSERT INTO events (user_id, event_id, channel, name, parameters, client_time, received_at) "
                    "VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (user_id, event_id) DO NOTHING",
                { userId, event.id, event.channel, event.name, event.parameters.dump(), event.time, now });
            // A skipped duplicate changes no row. For the events a, b, a with b already stored,
            // the additions are 1, 0 and 0, and the result is 1.
            added += db.Changes();
        }
        return added;
    });
}

std::map<std::string, std::string> Store::Config()
{
    return With([&](SqlConnection& db) {
        std::map<std::string, std::string> config;
        for (auto const& row : db.Exec("SELECT key, value FROM remote_config"))
            config[row[0].value_or("")] = row[1].value_or("");
        return config;
    });
}

void Store::SetConfig(std::string const& key, std::string const& value)
{
    With([&](SqlConnection& db) {
        db.Exec("INSERT INTO remote_config (key, value) VALUES ($1, $2) ON CONFLICT (key) DO UPDATE SET value = excluded.value",
            { key, value });
    });
}

void Store::SeedConfig(std::map<std::string, std::string> const& defaults)
{
    With([&](SqlConnection& db) {
        for (auto const& [key, value] : defaults)
            db.Exec("INSERT INTO remote_config (key, value) VALUES ($1, $2) ON CONFLICT (key) DO NOTHING", { key, value });
    });
}

std::vector<MachineTotals> Store::Totals()
{
    return With([&](SqlConnection& db) {
        std::vector<MachineTotals> totals;
        // The upsert in SaveTable keeps one row per player and machine, so COUNT(*) is the number
        // of players.
        for (auto const& r : db.Exec("SELECT name_table, COUNT(*), SUM(spin_count), SUM(free_spin_count), SUM(lose_coins), "
                                     "SUM(win_coins), SUM(bonus_coins_win) FROM machine_tables GROUP BY name_table ORDER BY name_table")) {
            MachineTotals t;
            t.name = r[0].value_or("");
            t.players = Whole(r[1]);
            t.spins = Whole(r[2]);
            t.freeSpins = Whole(r[3]);
            t.bets = Number(r[4]);
            t.wins = Number(r[5]);
            t.bonusWins = Number(r[6]);
            totals.push_back(std::move(t));
        }
        return totals;
    });
}

int64_t Store::Count(std::string const& table)
{
    // Only the server's own table names, never outside text, reach this statement.
    for (char const* known : kTables) {
        // A table name cannot be a bound parameter, so it is joined into the text after matching a
        // known name. COUNT(*) yields exactly one row, which makes both front() calls valid.
        if (table == known)
            return With([&](SqlConnection& db) { return Whole(db.Exec("SELECT COUNT(*) FROM " + table).front().front()); });
    }
    throw SqlError("unknown table " + table);
}

} // namespace server
