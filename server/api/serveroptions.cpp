// SPDX-FileCopyrightText: 2026 Korvana developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "serveroptions.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>

namespace korvana::api {

QString defaultDatabasePath()
{
    // GenericDataLocation honours $XDG_DATA_HOME and falls back to ~/.local/share.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/korvana/server.sqlite");
}

QString defaultInstanceName()
{
    QString name;
    for (const QChar c : QSysInfo::machineHostName().toLower())
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))
            name += c;
    return name.isEmpty() ? QStringLiteral("k") : name.left(32);
}

std::expected<ServerOptions, QString> parseServerOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Korvana game server"));
    parser.addHelpOption();
    const QCommandLineOption host(QStringLiteral("host"), QStringLiteral("Address to listen on."),
                                  QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Port to listen on; 0 picks a free one."),
                                  QStringLiteral("port"), QStringLiteral("8765"));
    const QCommandLineOption db(
        QStringLiteral("db"),
        QStringLiteral("SQLite database file, or a PostgreSQL database shared by several servers: "
                       "postgresql://user:password@host:port/dbname."),
        QStringLiteral("path|url"));
    const QCommandLineOption instance(
        QStringLiteral("instance"),
        QStringLiteral("This server's name (letters and digits) among those sharing a database; "
                       "it starts the ids of the rooms it creates. Default: from the host name."),
        QStringLiteral("name"));
    const QCommandLineOption advertise(
        QStringLiteral("advertise"),
        QStringLiteral("Address at which the other servers sharing the database reach this one "
                       "(default: http://<host>:<port>)."),
        QStringLiteral("url"));
    QCommandLineOption leaseMs(QStringLiteral("lease-ms"), {}, QStringLiteral("ms"));
    leaseMs.setFlags(QCommandLineOption::HiddenFromHelp);
    const QCommandLineOption botDelay(QStringLiteral("bot-delay-ms"),
                                      QStringLiteral("Pause before each bot move."),
                                      QStringLiteral("ms"), QStringLiteral("600"));
    const QCommandLineOption seed(QStringLiteral("seed"),
                                  QStringLiteral("Seed of the bots' choices."),
                                  QStringLiteral("number"));
    const QCommandLineOption cert(QStringLiteral("cert"),
                                  QStringLiteral("PEM certificate: serve HTTPS."),
                                  QStringLiteral("path"));
    const QCommandLineOption key(QStringLiteral("key"), QStringLiteral("PEM private key."),
                                 QStringLiteral("path"));
    const QCommandLineOption admin(QStringLiteral("admin"),
                                   QStringLiteral("E-mail of the account with the admin role."),
                                   QStringLiteral("email"));
    QCommandLineOption tokenTtl(QStringLiteral("token-ttl-seconds"), {}, QStringLiteral("s"));
    tokenTtl.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption idle(QStringLiteral("idle-timeout-ms"), {}, QStringLiteral("ms"));
    idle.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption fastHash(QStringLiteral("insecure-fast-hash"));
    fastHash.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption maxConnections(QStringLiteral("max-connections"), {}, QStringLiteral("n"));
    maxConnections.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption perAddress(QStringLiteral("max-connections-per-address"), {},
                                  QStringLiteral("n"));
    perAddress.setFlags(QCommandLineOption::HiddenFromHelp);
    const QCommandLineOption noHeldPolls(
        QStringLiteral("no-held-polls"),
        QStringLiteral("Answer game polls at once, as a server without held polls does."));
    const QCommandLineOption backup(
        QStringLiteral("backup"),
        QStringLiteral("Write a consistent copy of the database (--db) to <file> and exit, "
                       "without serving. Safe while a server serves that database: the copy is "
                       "read in one transaction that does not hold up the server, and <file> "
                       "appears only when complete (an older one is replaced)."),
        QStringLiteral("file"));
    parser.addOptions({host, port, db, botDelay, seed, cert, key, admin, tokenTtl, idle, fastHash,
                       maxConnections, perAddress, noHeldPolls, backup, instance, advertise,
                       leaseMs});
    if (!parser.parse(arguments))
        return std::unexpected(parser.errorText());
    if (parser.isSet(QStringLiteral("help")))
        return std::unexpected(parser.helpText());

    const auto last = [&](const QCommandLineOption &o) { return parser.values(o).constLast(); };
    const auto number = [&](const QCommandLineOption &o, qint64 low,
                            qint64 high) -> std::optional<qint64> {
        bool ok = false;
        const qint64 v = last(o).toLongLong(&ok);
        return ok && v >= low && v <= high ? std::optional(v) : std::nullopt;
    };

    ServerOptions options;
    if (parser.isSet(host))
        options.host = last(host);
    if (parser.isSet(port)) {
        const auto v = number(port, 0, 65535);
        if (!v)
            return std::unexpected(QStringLiteral("--port must be 0..65535"));
        options.port = quint16(*v);
    }
    options.databasePath = parser.isSet(db) ? last(db) : defaultDatabasePath();
    if (parser.isSet(botDelay)) {
        const auto v = number(botDelay, 0, 600'000);
        if (!v)
            return std::unexpected(QStringLiteral("--bot-delay-ms must be 0..600000"));
        options.botDelayMs = int(*v);
    }
    if (parser.isSet(seed)) {
        bool ok = false;
        options.seed = last(seed).toULongLong(&ok);
        if (!ok)
            return std::unexpected(QStringLiteral("--seed must be a non-negative number"));
    }
    if (parser.isSet(cert) != parser.isSet(key))
        return std::unexpected(QStringLiteral("--cert and --key go together"));
    if (parser.isSet(cert)) {
        options.certificatePath = last(cert);
        options.keyPath = last(key);
    }
    if (parser.isSet(admin))
        options.adminEmail = last(admin);
    if (parser.isSet(tokenTtl)) {
        const auto v = number(tokenTtl, 0, 10LL * 365 * 24 * 3600);
        if (!v)
            return std::unexpected(QStringLiteral("--token-ttl-seconds out of range"));
        options.tokenTtlSeconds = *v;
    }
    if (parser.isSet(idle)) {
        const auto v = number(idle, 100, 3'600'000);
        if (!v)
            return std::unexpected(QStringLiteral("--idle-timeout-ms out of range"));
        options.idleTimeoutMs = int(*v);
    }
    for (const auto &[option, target] :
         {std::pair(&maxConnections, &options.maxConnections),
          std::pair(&perAddress, &options.maxConnectionsPerAddress)}) {
        if (!parser.isSet(*option))
            continue;
        const auto v = number(*option, 1, 1'000'000);
        if (!v)
            return std::unexpected(
                QStringLiteral("--%1 out of range").arg(option->names().front()));
        *target = int(*v);
    }
    options.fastHash = parser.isSet(fastHash);
    options.heldPolls = !parser.isSet(noHeldPolls);
    if (parser.isSet(backup)) {
        options.backupPath = last(backup);
        if (options.backupPath.isEmpty())
            return std::unexpected(QStringLiteral("--backup needs a file"));
    }
    options.instance = parser.isSet(instance) ? last(instance) : defaultInstanceName();
    if (!QRegularExpression(QStringLiteral("^[A-Za-z0-9]{1,32}$"))
             .match(options.instance)
             .hasMatch())
        return std::unexpected(QStringLiteral("--instance must be 1 to 32 letters and digits"));
    if (parser.isSet(leaseMs)) {
        const auto v = number(leaseMs, 100, 3'600'000);
        if (!v)
            return std::unexpected(QStringLiteral("--lease-ms must be 100..3600000"));
        options.leaseMs = int(*v);
    }
    if (parser.isSet(advertise))
        options.advertisedUrl = last(advertise);
    if (!parser.positionalArguments().isEmpty())
        return std::unexpected(QStringLiteral("unexpected argument: ") +
                               parser.positionalArguments().constFirst());
    return options;
}

} // namespace korvana::api
