/*
 * Checks three parsers with tables of input and expected result: one takes the account and bucket
 * out of an upload token, one takes a host out of a region reply, one turns an HTTP status and
 * body into success or an error message. Qt Test runs each _data slot first and then calls the
 * slot of the same name once per row. The rows share no state and nothing goes over a network, so
 * they can be reordered or extended freely.
 */
#include "platform/cloudstorage/UploadProtocol.h"

#include <QtTest>

using namespace kelto::platform::cloudstorage;

namespace {

// Joins access key, a fixed signature part and the encoded policy with colons. The signature isn't
// computed from the policy, so the valid rows also show that parsing doesn't depend on a matching
// one.
QString token(const QByteArray &policyJson, const QString &accessKey = QStringLiteral("AK1"))
{
    return accessKey + QStringLiteral(":c2lnbmF0dXJl:")
           + QString::fromLatin1(policyJson.toBase64(QByteArray::Base64UrlEncoding
                                                     | QByteArray::OmitTrailingEquals));
}

} // namespace

class TestQiniuProtocol : public QObject
{
    Q_OBJECT

private slots:
    void parsesUploadToken_data();
    void parsesUploadToken();
    void parsesRegionQueryReply_data();
    void parsesRegionQueryReply();
    void parsesUploadReply_data();
    void parsesUploadReply();
};

void TestQiniuProtocol::parsesUploadToken_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("accessKey");
    QTest::addColumn<QString>("bucket");
    QTest::newRow("bucket only") << token(R"({"scope":"shots","deadline":1})") << true << "AK1" << "shots";
    // The bucket is the scope up to its colon: "shots:feedback/a.png" gives "shots", and the
    // object key is dropped.
    QTest::newRow("bucket and key") << token(R"({"scope":"shots:feedback/a.png"})") << true << "AK1" << "shots";
    // The helper leaves padding off, so this token is built by hand. The policy has 13 bytes, one
    // more than a multiple of three, so its encoding ends in "==", which must be accepted too.
    QTest::newRow("padded base64")
        << QStringLiteral("AK2:sig:") + QString::fromLatin1(QByteArray(R"({"scope":"b"})").toBase64(QByteArray::Base64UrlEncoding))
        << true << "AK2" << "b";
    QTest::newRow("empty") << QString() << false << "" << "";
    QTest::newRow("two parts") << QStringLiteral("AK:sig") << false << "" << "";
    QTest::newRow("four parts") << token(R"({"scope":"b"})") + QStringLiteral(":x") << false << "" << "";
    // The text still splits into three parts here, but the first is empty, and that alone must
    // refuse it.
    QTest::newRow("no access key") << token(R"({"scope":"b"})", QString()) << false << "" << "";
    QTest::newRow("policy not json") << QStringLiteral("AK:sig:bm90IGpzb24") << false << "" << "";
    // Valid JSON isn't enough: the policy has to be an object.
    QTest::newRow("policy an array") << token("[1,2]") << false << "" << "";
    QTest::newRow("no scope") << token(R"({"deadline":1})") << false << "" << "";
    QTest::newRow("empty bucket") << token(R"({"scope":":key"})") << false << "" << "";
}

void TestQiniuProtocol::parsesUploadToken()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QString, accessKey);
    QFETCH(QString, bucket);
    const TokenScope scope = parseUploadToken(text);
    // A refused token must also leave both fields empty, as each invalid row expects, so no
    // half-parsed value gets out.
    QCOMPARE(scope.valid, valid);
    QCOMPARE(scope.accessKey, accessKey);
    QCOMPARE(scope.bucket, bucket);
}

void TestQiniuProtocol::parsesRegionQueryReply_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("host");
    // Order decides: the first domain of the first host wins over the second domain and over the
    // second host.
    QTest::newRow("first up domain")
        << QByteArray(R"({"hosts":[{"up":{"domains":["up-z2.example.com","up2.example.com"]}},)"
                      R"({"up":{"domains":["other.example.com"]}}]})")
        << "up-z2.example.com";
    // A colon before a port is allowed, so the host check can't simply refuse every colon to keep
    // schemes out.
    QTest::newRow("host with port") << QByteArray(R"({"hosts":[{"up":{"domains":["127.0.0.1:8080"]}}]})")
                                    << "127.0.0.1:8080";
    // From here on an empty result stands for failure; the parser has no separate error value.
    QTest::newRow("no hosts") << QByteArray(R"({"hosts":[]})") << "";
    QTest::newRow("no up") << QByteArray(R"({"hosts":[{"io":{"domains":["io.example.com"]}}]})") << "";
    QTest::newRow("no domains") << QByteArray(R"({"hosts":[{"up":{"domains":[]}}]})") << "";
    QTest::newRow("domain not a string") << QByteArray(R"({"hosts":[{"up":{"domains":[5]}}]})") << "";
    QTest::newRow("not json") << QByteArray("<html>") << "";
    // A host that would reshape the address it is put into is refused.
    QTest::newRow("scheme in host") << QByteArray(R"({"hosts":[{"up":{"domains":["https://a.com"]}}]})") << "";
    QTest::newRow("path in host") << QByteArray(R"({"hosts":[{"up":{"domains":["a.com/x?y"]}}]})") << "";
    QTest::newRow("credentials in host") << QByteArray(R"({"hosts":[{"up":{"domains":["u@a.com"]}}]})") << "";
    QTest::newRow("blank in host") << QByteArray(R"({"hosts":[{"up":{"domains":["a .com"]}}]})") << "";
}

void TestQiniuProtocol::parsesRegionQueryReply()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, host);
    QCOMPARE(parseRegionQueryReply(body), host);
}

void TestQiniuProtocol::parsesUploadReply_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("message");
    // Success takes both a status of 200 and a non-empty key in the body.
    QTest::newRow("stored") << 200 << QByteArray(R"({"hash":"Fh8x","key":"stored/key.png"})") << true
                            << "stored/key.png" << "";
    QTest::newRow("200 without key") << 200 << QByteArray(R"({"hash":"Fh8x"})") << false << ""
                                     << "reply without key";
    QTest::newRow("200 empty key") << 200 << QByteArray(R"({"key":""})") << false << "" << "reply without key";
    // A body that can't be parsed is reported just like one that lacks the key.
    QTest::newRow("200 not json") << 200 << QByteArray("OK") << false << "" << "reply without key";
    QTest::newRow("bad token") << 401 << QByteArray(R"({"error":"bad token"})") << false << "" << "bad token";
    // The status outranks the body: with 500 the key "k" is not passed on, and the text of "error"
    // becomes the message.
    QTest::newRow("server error with key") << 500 << QByteArray(R"({"key":"k","error":"oops"})") << false
                                           << "" << "oops";
    // A failure can come with an empty message, so callers have to test ok and not the message.
    QTest::newRow("error without body") << 503 << QByteArray() << false << "" << "";
}

void TestQiniuProtocol::parsesUploadReply()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, ok);
    QFETCH(QString, key);
    QFETCH(QString, message);
    const UploadReply reply = parseUploadReply(status, body);
    QCOMPARE(reply.ok, ok);
    QCOMPARE(reply.key, key);
    QCOMPARE(reply.message, message);
}

QTEST_MAIN(TestQiniuProtocol)
#include "tst_qiniuprotocol.moc"
