/*
 * Exercises the scripted HTTP server through a real QNetworkAccessManager. Each test starts a
 * server, scripts replies by method and path, and sends requests one after another through get(),
 * which waits in a local event loop. The outcome is then checked from both ends: what the client
 * received, and which requests the server recorded. Since the requests run strictly in turn, the
 * recorded order can be checked by index.
 */
#include "tests/fixtures/StandInServer.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QtTest>

using kelto::test::ScriptedReply;
using kelto::test::StandInServer;

class TestStandInServer : public QObject
{
    Q_OBJECT

private:
    struct Result
    {
        int status = 0;
        QByteArray body;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        bool finished = false;
    };

    // Sends a POST when postBody is not null, otherwise a GET; an empty but non-null body still
    // posts. On a timeout the result keeps its defaults, with finished false and status 0.
    Result get(QNetworkAccessManager &nam, const QString &url, int timeoutMs = 5000,
               const QByteArray &postBody = QByteArray())
    {
        QNetworkRequest request{QUrl(url)};
        request.setRawHeader("X-Probe", "one");
        QNetworkReply *reply = postBody.isNull() ? nam.get(request) : nam.post(request, postBody);
        QEventLoop loop;
        Result result;
        connect(reply, &QNetworkReply::finished, &loop, [&] {
            result.finished = true;
            loop.quit();
        });
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        if (!result.finished) {
            // abort() emits finished itself. Were the lambda still connected, it would set
            // result.finished and a timeout would look like a completed reply.
            reply->disconnect(&loop);
            reply->abort();
        } else {
            result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            result.body = reply->readAll();
            result.error = reply->error();
        }
        reply->deleteLater();
        return result;
    }

private slots:
    void repliesAndRecords()
    {
        StandInServer server;
        QVERIFY(server.listen());
        server.setReply("GET", "/a/b", ScriptedReply::json(R"({"code":200})"));
        server.setReplySequence("*", "/seq", {ScriptedReply::bytes("first"), ScriptedReply::bytes("second")});
        QNetworkAccessManager nam;

        // The escapes must survive the trip: "%26" is an ampersand inside x, not a separator, and
        // "%2B" is a plus sign, not a space.
        Result r = get(nam, server.url("/a/b?x=1%262&y=%2B"));
        QCOMPARE(r.status, 200);
        QCOMPARE(r.body, QByteArray(R"({"code":200})"));

        QCOMPARE(get(nam, server.url("/seq")).body, QByteArray("first"));
        // The "*" script serves every method from one sequence, so this POST takes the second
        // reply after the GET took the first. The next GET finds the sequence used up and gets the
        // last reply again.
        QCOMPARE(get(nam, server.url("/seq"), 5000, "payload").body, QByteArray("second"));
        QCOMPARE(get(nam, server.url("/seq")).body, QByteArray("second"));
        QCOMPARE(get(nam, server.url("/missing")).status, 404);

        const auto requests = server.requests();
        // One for /a/b, three for /seq and one for /missing: a request answered with 404 is
        // recorded too.
        QCOMPARE(requests.size(), 5);
        QCOMPARE(requests.at(0).method, QByteArray("GET"));
        QCOMPARE(requests.at(0).path, QString("/a/b"));
        QCOMPARE(requests.at(0).query.queryItemValue("x", QUrl::FullyDecoded), QString("1&2"));
        QCOMPARE(requests.at(0).query.queryItemValue("y", QUrl::FullyDecoded), QString("+"));
        QCOMPARE(requests.at(0).header("x-probe"), QByteArray("one"));
        QCOMPARE(requests.at(2).method, QByteArray("POST"));
        QCOMPARE(requests.at(2).body, QByteArray("payload"));
        QCOMPARE(server.requestCount("/seq"), 3);
        QCOMPARE(server.requestCount("/never"), 0);
    }

    void bodyForms()
    {
        StandInServer server;
        QVERIFY(server.listen());
        const QByteArray body(1000, 'z');
        ScriptedReply chunked = ScriptedReply::bytes(body);
        chunked.chunked = true;
        server.setReply("GET", "/chunked", chunked);
        ScriptedReply cut = ScriptedReply::bytes(body);
        // The connection ends after 10 of the 1000 bytes, so the client does finish, but with an
        // error.
        cut.closeAfterBytes = 10;
        server.setReply("GET", "/cut", cut);
        ScriptedReply unframed = ScriptedReply::bytes(body);
        // With neither a length nor chunks, the client can tell the end of the body only by the
        // connection closing.
        unframed.omitContentLength = true;
        server.setReply("GET", "/unframed", unframed);
        ScriptedReply delayed = ScriptedReply::bytes("late");
        delayed.delayMs = 50;
        server.setReply("GET", "/delayed", delayed);
        ScriptedReply stall;
        stall.stall = true;
        server.setReply("GET", "/stall", stall);
        QNetworkAccessManager nam;

        QCOMPARE(get(nam, server.url("/chunked")).body, body);
        QCOMPARE(get(nam, server.url("/unframed")).body, body);
        QCOMPARE(get(nam, server.url("/delayed")).body, QByteArray("late"));
        const Result r = get(nam, server.url("/cut"));
        QVERIFY(r.finished);
        QVERIFY(r.error != QNetworkReply::NoError);
        // No answer ever comes, so the short limit of 300 ms is what ends this call.
        const Result s = get(nam, server.url("/stall"), 300);
        QVERIFY2(!s.finished, qPrintable(QString("status %1 error %2 body %3").arg(s.status).arg(int(s.error)).arg(QString(s.body))));
        // The stalled request counts as the fifth, although it was never answered.
        QVERIFY(server.waitForRequests(5, 1000));
    }
};

QTEST_GUILESS_MAIN(TestStandInServer)
#include "tst_standinserver.moc"
