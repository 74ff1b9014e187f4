// SPDX-FileCopyrightText: 2026 Korvana developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "dialect.h"

#include <QSqlDatabase>
#include <QString>

#include <expected>
#include <optional>

namespace korvana::store {

// Where --db points: a SQLite file, or a PostgreSQL database named by a URL.
struct Location
{
    Dialect dialect;
    QString file; // SQLite
    QString host, user, password, name;
    int port = 5432;
};
// "postgresql://user:password@host:port/dbname" (or "postgres://") or a file path.
[[nodiscard]] std::expected<Location, QString> locate(const QString &dbArgument);
[[nodiscard]] bool isDatabaseUrl(const QString &dbArgument);

// One connection (SQLite in WAL mode, or PostgreSQL), used on the thread that opened it.
// Creates or migrates the schema on open.
class Database
{
public:
    Database() = default;
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens or creates the file (and its folder), or connects to the database of a URL; false
    // with errorString() on failure.
    bool open(const QString &dbArgument);
    void close();
    [[nodiscard]] bool isOpen() const { return m_db.isOpen(); }
    [[nodiscard]] QString errorString() const { return m_error; }
    [[nodiscard]] QSqlDatabase &connection() { return m_db; }
    [[nodiscard]] const Dialect &dialect() const { return m_location.dialect; }
    // Several servers share it (PostgreSQL): rooms have owners, changes are announced.
    [[nodiscard]] bool isShared() const { return m_location.dialect.shared(); }
    [[nodiscard]] const Location &location() const { return m_location; }
    // Announces `payload` on `channel` when the current transaction commits (shared only).
    bool notify(const QString &channel, const QString &payload);

    // A trivial query still answers and the last write did not fail.
    [[nodiscard]] bool isHealthy();
    // Writers report here so that the health probe tells a failing store.
    void noteWrite(bool ok, const QString &what);

    [[nodiscard]] std::optional<qint64> meta(const QString &key);
    bool setMeta(const QString &key, qint64 value);

    bool begin();
    bool commit();
    void rollback();

    // A connection to the same place under another name (the listener's); closed by the caller
    // with QSqlDatabase::removeDatabase(name).
    static bool connect(QSqlDatabase &db, const Location &location, const QString &name,
                        QString &error);

private:
    bool prepareSchema();

    QSqlDatabase m_db;
    Location m_location;
    QString m_name;
    QString m_error;
    bool m_lastWriteOk = true;
    int m_depth = 0;             // nested transactions join the outermost one
    bool m_rollbackOnly = false; // an inner one failed: the outer one must not commit
};

// Rolls back unless committed.
class Transaction
{
public:
    explicit Transaction(Database &db)
        : m_db(db)
        , m_open(db.begin())
    {
    }
    ~Transaction()
    {
        if (m_open)
            m_db.rollback();
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    [[nodiscard]] bool isOpen() const { return m_open; }
    bool commit()
    {
        if (!m_open)
            return false;
        m_open = false;
        return m_db.commit();
    }

private:
    Database &m_db;
    bool m_open;
};

} // namespace korvana::store
