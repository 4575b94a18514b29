-- The game server's tables. The same text runs on SQLite and on PostgreSQL: portable types only,
-- ids made by the server (no auto-increment), upserts through ON CONFLICT.
CREATE TABLE IF NOT EXISTS users (
    id TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    type TEXT NOT NULL,
    id_facebook TEXT NOT NULL,
    id_ads TEXT NOT NULL,
    device TEXT NOT NULL,
    model TEXT NOT NULL,
    id_device TEXT NOT NULL,
    created_at DOUBLE PRECISION NOT NULL
);
-- Only a hash of each token is kept: a copy of the database gives no one a working token.
CREATE TABLE IF NOT EXISTS tokens (
    token_hash TEXT PRIMARY KEY,
    user_id TEXT NOT NULL REFERENCES users (id),
    created_at DOUBLE PRECISION NOT NULL
);
CREATE TABLE IF NOT EXISTS settings (
    user_id TEXT PRIMARY KEY REFERENCES users (id),
    record TEXT NOT NULL,
    uuid TEXT NOT NULL,
    updated_at DOUBLE PRECISION NOT NULL
);
CREATE TABLE IF NOT EXISTS spins (
    user_id TEXT PRIMARY KEY REFERENCES users (id),
    coins TEXT NOT NULL,
    xp TEXT NOT NULL,
    updated_at DOUBLE PRECISION NOT NULL
);
CREATE TABLE IF NOT EXISTS machine_tables (
    user_id TEXT NOT NULL REFERENCES users (id),
    name_table TEXT NOT NULL,
    spin_count BIGINT NOT NULL,
    win_coins DOUBLE PRECISION NOT NULL,
    lose_coins DOUBLE PRECISION NOT NULL,
    rtp DOUBLE PRECISION NOT NULL,
    free_spin_count BIGINT NOT NULL,
    bonus_coins_win DOUBLE PRECISION NOT NULL,
    updated_at DOUBLE PRECISION NOT NULL,
    PRIMARY KEY (user_id, name_table)
);
CREATE TABLE IF NOT EXISTS events (
    user_id TEXT NOT NULL REFERENCES users (id),
    event_id TEXT NOT NULL,
    channel TEXT NOT NULL,
    name TEXT NOT NULL,
    parameters TEXT NOT NULL,
    client_time DOUBLE PRECISION NOT NULL,
    received_at DOUBLE PRECISION NOT NULL,
    PRIMARY KEY (user_id, event_id)
);
CREATE TABLE IF NOT EXISTS remote_config (
    key TEXT PRIMARY KEY,
    value TEXT NOT NULL
);
