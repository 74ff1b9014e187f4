// SPDX-FileCopyrightText: 2026 Korvana developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "serveraddress.h"

#include <QTest>

using namespace korvana;

// Typed server addresses, the keys sign-ins are kept under, and the addresses shown for the
// local network.
class TestServerAddress : public QObject
{
    Q_OBJECT
private slots:
    void typedAddress_data();
    void typedAddress();
    void key_data();
    void key();
    void lanList_data();
    void lanList();
};

void TestServerAddress::typedAddress_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("url");     // empty: refused
    QTest::addColumn<QString>("problem"); // start of the Polish reason
    QTest::addRow("http with port") << "http://192.168.1.20:8765"
                                    << "http://192.168.1.20:8765"
                                    << "";
    QTest::addRow("https, spaces, slash, case") << "  HTTPS://Gra.Example.PL/ "
                                                << "https://gra.example.pl"
                                                << "";
    QTest::addRow("path kept") << "https://example.pl/korvana/"
                               << "https://example.pl/korvana"
                               << "";
    QTest::addRow("ipv6") << "http://[::1]:8765"
                          << "http://[::1]:8765"
                          << "";
    QTest::addRow("leading zeros in port") << "http://host:08765"
                                           << "http://host:8765"
                                           << "";
    QTest::addRow("empty") << ""
                           << ""
                           << "Wpisz adres";
    QTest::addRow("no scheme") << "192.168.1.20:8765"
                               << ""
                               << "Adres musi zaczynać";
    QTest::addRow("ftp") << "ftp://example.pl"
                         << ""
                         << "Adres musi zaczynać";
    QTest::addRow("no host") << "http://:8765"
                             << ""
                             << "Wpisz nazwę";
    QTest::addRow("bad host") << "http://exa mple.pl"
                              << ""
                              << "Adres nie może";
    QTest::addRow("host with dots only") << "http://..:80"
                                         << ""
                                         << "Nieprawidłowa nazwa";
    QTest::addRow("bad ipv6") << "http://[zz]:80"
                              << ""
                              << "Nieprawidłowa nazwa";
    QTest::addRow("port zero") << "http://host:0"
                               << ""
                               << "Port musi";
    QTest::addRow("port too big") << "http://host:65536"
                                  << ""
                                  << "Port musi";
    QTest::addRow("port not a number") << "http://host:80a"
                                       << ""
                                       << "Port musi";
    QTest::addRow("empty port") << "http://host:"
                                << ""
                                << "Port musi";
    QTest::addRow("query") << "http://host/?a=1"
                           << ""
                           << "Adres nie może";
    QTest::addRow("user info") << "http://ala:haslo@host"
                               << ""
                               << "Adres nie może";
}

void TestServerAddress::typedAddress()
{
    QFETCH(QString, typed);
    QFETCH(QString, url);
    QFETCH(QString, problem);
    const ServerAddressCheck check = checkServerAddress(typed);
    QCOMPARE(check.url, url);
    QVERIFY2(problem.isEmpty() ? check.problem.isEmpty() : check.problem.startsWith(problem),
             qPrintable(check.problem));
}

void TestServerAddress::key_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("key");
    QTest::addRow("port written") << "http://127.0.0.1:8765"
                                  << "http://127.0.0.1:8765";
    QTest::addRow("default http port") << "HTTP://Example.pl/"
                                       << "http://example.pl:80";
    QTest::addRow("default https port") << "https://example.pl"
                                        << "https://example.pl:443";
    QTest::addRow("path") << "https://example.pl:443/gra/"
                          << "https://example.pl:443/gra";
    QTest::addRow("ipv6") << "http://[::1]:8765"
                          << "http://[::1]:8765";
}

void TestServerAddress::key()
{
    QFETCH(QString, url);
    QFETCH(QString, key);
    QCOMPARE(serverKey(url), key);
}

void TestServerAddress::lanList_data()
{
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<QStringList>("shown");
    QTest::addRow("one LAN address") << QStringList{"127.0.0.1", "192.168.1.20", "::1"}
                                     << QStringList{"http://192.168.1.20:8765"};
    QTest::addRow("IPv4 first, IPv6 bracketed")
        << QStringList{"fd00::20", "10.0.0.5", "fe80::1", "169.254.3.4", "192.168.1.20"}
        << QStringList{"http://10.0.0.5:8765", "http://192.168.1.20:8765",
                       "http://[fd00::20]:8765"};
    QTest::addRow("duplicates and mapped IPv4")
        << QStringList{"192.168.1.20", "::ffff:192.168.1.20", "0.0.0.0"}
        << QStringList{"http://192.168.1.20:8765"};
    QTest::addRow("loopback only") << QStringList{"127.0.0.1", "::1"} << QStringList{};
}

void TestServerAddress::lanList()
{
    QFETCH(QStringList, addresses);
    QFETCH(QStringList, shown);
    QList<QHostAddress> hosts;
    for (const QString &address : addresses)
        hosts << QHostAddress(address);
    QCOMPARE(lanAddresses(hosts, 8765), shown);
}

QTEST_GUILESS_MAIN(TestServerAddress)
#include "tst_serveraddress.moc"
