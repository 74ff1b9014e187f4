// SPDX-FileCopyrightText: 2026 Korvana developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The server's SQLite store and its saved form of a room.
#include "store/database.h"
#include "store/games.h"
#include "store/passwords.h"
#include "store/roomrecord.h"
#include "store/tokens.h"
#include "store/users.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace korvana;
using namespace korvana::store;
using namespace Qt::StringLiterals;

namespace {

RoomRecord playedRoom()
{
    RoomRecord room{u"room-7"_s, u"Pokój Anny"_s, 1234, 5678, 18'000'000'000'000'000'000ULL, 5};
    room.game = rules::newGame(300);
    for (int i = 1; i <= 4; ++i) {
        (void)rules::addPlayer(room.game, u"p%1"_s.arg(i), u"Gracz %1"_s.arg(i), i > 1);
        room.seats.push_back(i == 1 ? SeatRecord{u"s1"_s, 1, true} : SeatRecord{});
    }
    (void)rules::startGame(room.game, 10'000);
    for (int turn = 0; turn < 6; ++turn) {
        const auto m = rules::legalMoves(room.game, room.game.currentPlayer).front();
        (void)rules::place(room.game, room.game.currentPlayer, m.piece, m.row, m.col, m.rotation,
                           20'000 + turn * 1000);
    }
    return room;
}

} // namespace

class TestStore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_db = std::make_unique<Database>();
        QVERIFY(m_db->open(m_dir->filePath(u"deep/folder/server.sqlite"_s)));
    }
    void cleanup() { m_db.reset(); }

    void roomsRoundTrip()
    {
        const RoomRecord room = playedRoom();
        QVERIFY(decodeRoom(encodeRoom(room)) == room);
    }

    void damagedRoomsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addRow("unknown status") << QByteArray("in_progress") << QByteArray("paused");
        QTest::addRow("a 22nd piece")
            << QByteArray("\"pieces\":[") << QByteArray("\"pieces\":[[],");
        QTest::addRow("rotation 45") << QByteArray(",0]") << QByteArray(",45]");
        QTest::addRow("bot with an account")
            << QByteArray("\"userId\":0") << QByteArray("\"userId\":5");
    }

    void damagedRoomsAreRefused()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QByteArray bytes = encodeRoom(playedRoom());
        QVERIFY(bytes.contains(from));
        QVERIFY(!decodeRoom(bytes.replace(bytes.indexOf(from), from.size(), to)));
    }

    void tokensAreKeptOnlyAsHashes()
    {
        const auto anna = UserStore(*m_db).create(u"Anna"_s, u"a@b.pl"_s, u"h"_s, 1);
        const QByteArray token = TokenStore(*m_db).issue(anna->id, 1000, 5000).toLatin1();
        QCOMPARE(QByteArray::fromBase64(token, QByteArray::Base64UrlEncoding).size(), 32);
        // Another store on the same file (a restarted server) knows it from the hash alone.
        TokenStore fresh(*m_db);
        QCOMPARE(fresh.userFor(token, 5999), anna->id);
        QCOMPARE(fresh.userFor(token, 6000).error(), TokenStore::Refusal::Expired);
        QCOMPARE(fresh.userFor("x", 1000).error(), TokenStore::Refusal::Unknown);
        m_db.reset();
        QByteArray everything;
        for (const auto suffix : {"", "-wal"}) {
            QFile file(m_dir->filePath(u"deep/folder/server.sqlite"_s) + QLatin1StringView(suffix));
            everything += file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }
        QVERIFY(!everything.isEmpty() && !everything.contains(token));
    }

    void passwordsUseArgon2id()
    {
        const QString hash = hashPassword(u"zażółć"_s, HashCost::Minimal);
        QVERIFY(hash.startsWith(u"$argon2id$"_s));
        QVERIFY(verifyPassword(hash, u"zażółć"_s) && !verifyPassword(hash, u"zazolc"_s));
    }

    void nestedTransactionsJoinTheOuterOne()
    {
        {
            Transaction outer(*m_db);
            QVERIFY(m_db->setMeta(u"a"_s, 1));
            {
                Transaction inner(*m_db); // never committed: the outer one must fail
            }
            QVERIFY(!outer.commit());
        }
        QVERIFY(!m_db->meta(u"a"_s));
    }

    // A file of the first schema gains the owners' columns, keeps its rows, and a lease decides
    // who takes a room.
    void firstSchemaIsMigratedAndLeasesDecide()
    {
        const QString path = m_dir->filePath(u"old.sqlite"_s);
        {
            QSqlDatabase old = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"old"_s);
            old.setDatabaseName(path);
            QVERIFY(old.open());
            QSqlQuery q(old);
            for (const char *statement :
                 {"CREATE TABLE meta (key TEXT PRIMARY KEY, value INTEGER NOT NULL)",
                  "CREATE TABLE games (room_id TEXT PRIMARY KEY, status TEXT NOT NULL,"
                  " data BLOB NOT NULL, updated_ms INTEGER NOT NULL)",
                  "CREATE TABLE sessions (session_id TEXT PRIMARY KEY, room_id TEXT NOT NULL"
                  " REFERENCES games(room_id) ON DELETE CASCADE)",
                  "INSERT INTO meta VALUES ('room_counter', 3)",
                  "INSERT INTO games VALUES ('room-3', 'waiting', x'7b7d', 1)",
                  "INSERT INTO sessions VALUES ('s1', 'room-3')"})
                QVERIFY2(q.exec(QString::fromLatin1(statement)), statement);
        }
        QSqlDatabase::removeDatabase(u"old"_s);
        Database db;
        QVERIFY2(db.open(path), qPrintable(db.errorString()));
        QCOMPARE(db.meta(u"schema_version"_s), 2);
        QCOMPARE(db.meta(u"room_counter"_s), 3);
        GameStore games(db);
        QCOMPARE(games.roomOfSession(u"s1"_s), u"room-3"_s);
        QVERIFY(games.claim(u"room-3"_s, {u"a"_s, 10'000, 5}, 1, false));
        QVERIFY(!games.claim(u"room-3"_s, {u"b"_s, 20'000, 5}, 9'999, false)); // a's lease holds
        QCOMPARE(games.save(u"room-3"_s, u"waiting"_s, "{}", 2, {u"b"_s, 0, 0}),
                 GameStore::Saved::NotOwner);
        QVERIFY(games.claim(u"room-3"_s, {u"b"_s, 20'000, 5}, 10'001, false)); // ran out
        QCOMPARE(games.load(u"room-3"_s)->owner, u"b"_s);
    }

    void databaseUrls_data()
    {
        QTest::addColumn<QString>("dbArgument");
        QTest::addColumn<QString>("host"); // empty: a SQLite file; "-": refused
        QTest::addColumn<int>("port");
        QTest::addRow("file") << u"/var/lib/k/server.sqlite"_s << QString() << 0;
        QTest::addRow("full URL") << u"postgresql://k:p%40ss@db.lan:5433/korvana"_s << u"db.lan"_s
                                  << 5433;
        QTest::addRow("default port")
            << u"postgres://k@10.0.0.5/korvana"_s << u"10.0.0.5"_s << 5432;
        QTest::addRow("no database") << u"postgresql://k@db.lan/"_s << u"-"_s << 0;
        QTest::addRow("no host") << u"postgresql:///korvana"_s << u"-"_s << 0;
    }
    void databaseUrls()
    {
        QFETCH(QString, dbArgument);
        QFETCH(QString, host);
        QFETCH(int, port);
        const auto location = locate(dbArgument);
        QCOMPARE(location.has_value(), host != u"-");
        if (!location)
            return;
        QCOMPARE(location->dialect.shared(), !host.isEmpty());
        if (host.isEmpty()) {
            QCOMPARE(location->file, dbArgument);
            return;
        }
        QCOMPARE(location->host, host);
        QCOMPARE(location->port, port);
        QCOMPARE(location->name, u"korvana"_s);
        if (port == 5433)
            QCOMPARE(location->password, u"p@ss"_s);
    }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Database> m_db;
};

QTEST_GUILESS_MAIN(TestStore)
#include "tst_store.moc"
