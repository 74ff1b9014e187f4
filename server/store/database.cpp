// SPDX-FileCopyrightText: 2026 Korvana developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "database.h"

#include "diagnostics.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <atomic>

namespace korvana::store {
namespace {

std::atomic<int> connectionCounter{0};

// The first schema; later changes are steps of `migrations`, so a new database and an old one
// reach the same tables by the same path. $ID: an integer key, $BYTES: raw bytes.
const char *const schema[] = {
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS users (id $ID,"
    " username TEXT NOT NULL, username_key TEXT NOT NULL UNIQUE, email TEXT NOT NULL UNIQUE,"
    " password_hash TEXT NOT NULL, created_ms BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS tokens (hash $BYTES PRIMARY KEY,"
    " user_id BIGINT NOT NULL REFERENCES users(id), expires_ms BIGINT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS scores (id $ID,"
    " user_id BIGINT NOT NULL REFERENCES users(id), room_id TEXT NOT NULL,"
    " score BIGINT NOT NULL, position BIGINT NOT NULL, players_count BIGINT NOT NULL,"
    " UNIQUE(user_id, room_id))",
    "CREATE TABLE IF NOT EXISTS games (room_id TEXT PRIMARY KEY, status TEXT NOT NULL,"
    " data $BYTES NOT NULL, updated_ms BIGINT NOT NULL)",
    // Finished games leave memory: their seats are found by session id here.
    "CREATE TABLE IF NOT EXISTS sessions (session_id TEXT PRIMARY KEY,"
    " room_id TEXT NOT NULL REFERENCES games(room_id) ON DELETE CASCADE)",
};

// Step n takes the schema from version n + 1 to n + 2.
const QList<QStringList> migrations = {
    // Rooms have an owning server with a lease (and the time it last saw the room alive), seats
    // are found by user, servers sharing the database say where they answer.
    {QStringLiteral("ALTER TABLE games ADD COLUMN owner TEXT NOT NULL DEFAULT ''"),
     QStringLiteral("ALTER TABLE games ADD COLUMN owner_until BIGINT NOT NULL DEFAULT 0"),
     QStringLiteral("ALTER TABLE games ADD COLUMN alive_ms BIGINT NOT NULL DEFAULT 0"),
     QStringLiteral("ALTER TABLE sessions ADD COLUMN user_id BIGINT NOT NULL DEFAULT 0"),
     QStringLiteral("CREATE INDEX games_owner ON games(owner)"),
     QStringLiteral("CREATE INDEX sessions_user ON sessions(user_id)"),
     QStringLiteral("CREATE TABLE instances (name TEXT PRIMARY KEY, url TEXT NOT NULL,"
                    " seen_ms BIGINT NOT NULL)"),
     // The session index is built again, with the users.
     QStringLiteral("DELETE FROM meta WHERE key = 'sessions_indexed'")},
};

const QString schemaVersionKey = QStringLiteral("schema_version");

} // namespace

Database::~Database()
{
    close();
}

bool isDatabaseUrl(const QString &dbArgument)
{
    return dbArgument.startsWith(u"postgresql://") || dbArgument.startsWith(u"postgres://");
}

std::expected<Location, QString> locate(const QString &dbArgument)
{
    Location location;
    if (!isDatabaseUrl(dbArgument)) {
        location.dialect = Dialect::sqlite();
        location.file = dbArgument;
        return location;
    }
    const QUrl url(dbArgument, QUrl::StrictMode);
    const QString name = url.path().mid(1);
    if (!url.isValid() || url.host().isEmpty() || name.isEmpty() || name.contains(u'/'))
        return std::unexpected(
            QStringLiteral("not a database URL (postgresql://user:password@host:port/name)"));
    location.dialect = Dialect::postgres();
    location.host = url.host();
    location.port = url.port(5432);
    location.user = url.userName();
    location.password = url.password();
    location.name = name;
    return location;
}

bool Database::connect(QSqlDatabase &db, const Location &location, const QString &name,
                       QString &error)
{
    db = QSqlDatabase::addDatabase(location.dialect.driver, name);
    if (!db.isValid()) {
        error =
            QStringLiteral("no %1 driver (Debian: libqt6sql6-%2)")
                .arg(location.dialect.driver,
                     location.dialect.shared() ? QStringLiteral("psql") : QStringLiteral("sqlite"));
        return false;
    }
    if (location.dialect.shared()) {
        db.setHostName(location.host);
        db.setPort(location.port);
        db.setUserName(location.user);
        db.setPassword(location.password);
        db.setDatabaseName(location.name);
        db.setConnectOptions(QStringLiteral("connect_timeout=5"));
    } else {
        db.setDatabaseName(location.file);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    }
    if (!db.open()) {
        error = db.lastError().text();
        return false;
    }
    QSqlQuery q(db);
    for (const QString &statement : location.dialect.onOpen)
        if (!q.exec(statement)) {
            error = q.lastError().text();
            return false;
        }
    return true;
}

bool Database::open(const QString &dbArgument)
{
    close();
    auto location = locate(dbArgument);
    if (!location) {
        m_error = location.error();
        return false;
    }
    m_location = std::move(*location);
    if (!m_location.dialect.shared()) {
        const QFileInfo info(m_location.file);
        if (!QDir().mkpath(info.absolutePath())) {
            m_error = QStringLiteral("cannot create folder %1").arg(info.absolutePath());
            return false;
        }
    }
    m_name = QStringLiteral("korvana-store-%1").arg(connectionCounter.fetch_add(1));
    if (!connect(m_db, m_location, m_name, m_error) || !prepareSchema()) {
        close();
        return false;
    }
    m_lastWriteOk = true;
    return true;
}

// One transaction: servers starting together on a shared database migrate it once.
bool Database::prepareSchema()
{
    const auto fail = [this](const QSqlQuery &q) {
        m_error = q.lastError().text();
        m_db.rollback();
        return false;
    };
    if (!m_db.transaction()) {
        m_error = m_db.lastError().text();
        return false;
    }
    QSqlQuery q(m_db);
    if (!m_location.dialect.migrationLock.isEmpty() && !q.exec(m_location.dialect.migrationLock))
        return fail(q);
    for (const char *statement : schema)
        if (!q.exec(QString::fromLatin1(statement)
                        .replace(QStringLiteral("$ID"), m_location.dialect.idColumn)
                        .replace(QStringLiteral("$BYTES"), m_location.dialect.bytes)))
            return fail(q);
    q.prepare(QStringLiteral("SELECT value FROM meta WHERE key = ?"));
    q.addBindValue(schemaVersionKey);
    if (!q.exec())
        return fail(q);
    const qint64 version = q.next() ? q.value(0).toLongLong() : 1;
    for (qint64 step = version - 1; step < migrations.size(); ++step)
        for (const QString &statement : migrations[step])
            if (!q.exec(statement))
                return fail(q);
    if (version - 1 < migrations.size()) {
        q.prepare(QStringLiteral("INSERT INTO meta(key, value) VALUES(?, ?)"
                                 " ON CONFLICT(key) DO UPDATE SET value = excluded.value"));
        q.addBindValue(schemaVersionKey);
        q.addBindValue(qint64(migrations.size() + 1));
        if (!q.exec())
            return fail(q);
    }
    if (!m_db.commit()) {
        m_error = m_db.lastError().text();
        m_db.rollback();
        return false;
    }
    return true;
}

bool Database::notify(const QString &channel, const QString &payload)
{
    if (m_location.dialect.notify.isEmpty())
        return true;
    QSqlQuery q(m_db);
    q.prepare(m_location.dialect.notify);
    q.addBindValue(channel);
    q.addBindValue(payload);
    const bool ok = q.exec();
    noteWrite(ok, channel);
    return ok;
}

void Database::close()
{
    if (m_name.isEmpty())
        return;
    if (m_db.isOpen())
        m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
    m_name.clear();
}

bool Database::isHealthy()
{
    if (!m_db.isOpen() || !m_lastWriteOk)
        return false;
    QSqlQuery q(m_db);
    return q.exec(QStringLiteral("SELECT count(*) FROM meta")) && q.next();
}

void Database::noteWrite(bool ok, const QString &what)
{
    if (!ok)
        diag(QStringLiteral("❌ Zapis do bazy nie powiódł się (%1): %2")
                 .arg(what, m_db.lastError().text()));
    m_lastWriteOk = ok;
}

std::optional<qint64> Database::meta(const QString &key)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT value FROM meta WHERE key = ?"));
    q.addBindValue(key);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

bool Database::setMeta(const QString &key, qint64 value)
{
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("INSERT INTO meta(key, value) VALUES(?, ?)"
                             " ON CONFLICT(key) DO UPDATE SET value = excluded.value"));
    q.addBindValue(key);
    q.addBindValue(value);
    const bool ok = q.exec();
    noteWrite(ok, key);
    return ok;
}

bool Database::begin()
{
    if (!m_db.isOpen())
        return false;
    if (m_depth > 0) {
        ++m_depth;
        return true;
    }
    if (!m_db.transaction())
        return false;
    m_depth = 1;
    m_rollbackOnly = false;
    return true;
}

bool Database::commit()
{
    if (m_depth > 1) {
        --m_depth;
        return !m_rollbackOnly;
    }
    m_depth = 0;
    if (m_rollbackOnly) {
        m_db.rollback();
        return false;
    }
    const bool ok = m_db.commit();
    noteWrite(ok, QStringLiteral("commit"));
    if (!ok)
        m_db.rollback();
    return ok;
}

void Database::rollback()
{
    if (m_depth > 1) {
        --m_depth;
        m_rollbackOnly = true;
        return;
    }
    m_depth = 0;
    m_db.rollback();
}

} // namespace korvana::store
