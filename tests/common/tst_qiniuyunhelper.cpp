#include "common/QiniuEndpoints.h"
#include "common/QiniuyunHelper.h"
#include "tests/fixtures/StandInServer.h"

#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>

using kelto::test::RecordedRequest;
using kelto::test::ScriptedReply;
using kelto::test::StandInServer;
using kelto::utils::QiniuEndpoints;
using kelto::utils::QiniuyunHelper;

// Lets a ScriptedReply travel through QVariant, which the data columns and QFETCH need.
Q_DECLARE_METATYPE(kelto::test::ScriptedReply)

namespace {

// Every log line of the process, whatever thread wrote it.
QMutex s_logMutex;
QStringList s_log;
QtMessageHandler s_previousHandler = nullptr;
// Stays true once set. takeLog empties the list but leaves this flag, so a token logged in any
// test is still known at the end.
bool s_tokenLogged = false;
// The middle part of kToken. Searching for this part alone also catches a line that prints only a
// piece of the token.
const char kTokenSignature[] = "c2VjcmV0c2lnbmF0dXJl";

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        // The mutex is released before the previous handler is called, so that handler's output
        // never runs under the lock.
        QMutexLocker lock(&s_logMutex);
        s_log.append(message);
        s_tokenLogged = s_tokenLogged || message.contains(QLatin1String(kTokenSignature));
    }
    // Debug lines are recorded but not passed on, so they can be checked without filling the test
    // output.
    if (type != QtDebugMsg && s_previousHandler)
        s_previousHandler(type, context, message);
}

QStringList takeLog()
{
    // Copying and clearing under one lock means a line written by another thread in between cannot
    // be lost.
    QMutexLocker lock(&s_logMutex);
    const QStringList log = s_log;
    s_log.clear();
    return log;
}

// url-safe base64 of {"scope":"feedback-shots:<key>","deadline":...}
const QString kToken = QStringLiteral("AKtest:") + QLatin1String(kTokenSignature) + QStringLiteral(":")
                       + QString::fromLatin1(QByteArray(R"({"scope":"feedback-shots:shot.png","deadline":1900000000})")
                                                 .toBase64(QByteArray::Base64UrlEncoding
                                                           | QByteArray::OmitTrailingEquals));

// The value of one named part of a multipart/form-data body.
QByteArray formPart(const RecordedRequest &request, const QByteArray &name, QByteArray *fileName = nullptr)
{
    const QByteArray type = request.header("Content-Type");
    const int at = type.indexOf("boundary=");
    if (at < 0)
        return "<no boundary>";
    // Takes everything after the 9 characters of "boundary=", so it must be the last parameter and
    // unquoted. In the body each delimiter is the boundary with "--" in front.
    const QByteArray boundary = "--" + type.mid(at + 9);
    int pos = 0;
    while ((pos = request.body.indexOf(boundary, pos)) >= 0) {
        pos += boundary.size() + 2; // CRLF after the boundary
        const int headerEnd = request.body.indexOf("\r\n\r\n", pos);
        // The line break before the next delimiter belongs to the delimiter, not to the content.
        // Stopping there returns binary content byte for byte.
        const int next = request.body.indexOf("\r\n" + boundary, pos);
        // After the closing delimiter neither a header end nor another delimiter follows, so the
        // search ends here and the part counts as missing.
        if (headerEnd < 0 || next < 0)
            break;
        const QByteArray headers = request.body.mid(pos, headerEnd - pos);
        if (headers.contains("name=\"" + name + "\"")) {
            if (fileName) {
                // "filename=\"" has 10 characters, so the name starts at f + 10 and runs to the
                // next quote.
                const int f = headers.indexOf("filename=\"");
                *fileName = f < 0 ? QByteArray() : headers.mid(f + 10, headers.indexOf('"', f + 10) - f - 10);
            }
            return request.body.mid(headerEnd + 4, next - headerEnd - 4);
        }
        // Points at the line break before the next delimiter, so the loop's search finds that
        // delimiter and none is skipped.
        pos = next;
    }
    // A marker instead of an empty array keeps a missing part apart from one that was sent empty.
    return "<missing>";
}

} // namespace

class TestQiniuyunHelper : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void uploadReturnsTheKeyTheServiceReports();
    void failedUploadsReturnEmpty_data();
    void failedUploadsReturnEmpty();
    void unusableTokenOrLookupFallsBackToDefaultHost_data();
    void unusableTokenOrLookupFallsBackToDefaultHost();
    void localFileProblemsMakeNoConnection();
    void libcurlSetUpOnceForLiveObjects();
    void seamTakesLoopbackAddressesOnly();

private:
    QString upload(const QString &file, const QString &key, const QString &token);
    QiniuEndpoints standInEndpoints() const;

    // Lives from init to cleanup, so requests and scripted replies of one test are not seen by the
    // next.
    StandInServer *m_server = nullptr;
    QTemporaryDir m_dir;
    QString m_image;
    // What was written to m_image, kept to compare with the bytes that arrive at the server.
    QByteArray m_imageBytes;
};

void TestQiniuyunHelper::initTestCase()
{
    s_previousHandler = qInstallMessageHandler(recordMessage);
    QVERIFY(m_dir.isValid());
    m_image = m_dir.filePath("shot.png");
    // A PNG signature and filler, 3008 bytes in all. It holds line breaks and a byte above 127,
    // which the form must carry unchanged.
    m_imageBytes = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(3000, '\x7f');
    QFile file(m_image);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The file is closed, and its buffer written out, when the local QFile goes at the end of this
    // method.
    file.write(m_imageBytes);
}

void TestQiniuyunHelper::cleanupTestCase()
{
    // Runs after the last test, so it covers the log of the whole run.
    QVERIFY2(!s_tokenLogged, "an upload token reached the log");
}

QiniuEndpoints TestQiniuyunHelper::standInEndpoints() const
{
    QiniuEndpoints endpoints;
    endpoints.regionQueryUrl = m_server->url("/v4/query");
    endpoints.uploadScheme = QStringLiteral("http");
    // The port is known only once the server listens, so init calls listen first.
    endpoints.fallbackUploadHost = QStringLiteral("127.0.0.1:%1").arg(m_server->port());
    // Short enough that a stalled stand-in fails the transfer at once.
    endpoints.connectTimeoutMs = 2000;
    endpoints.lowSpeedTimeS = 1;
    endpoints.totalTimeoutMs = 400;
    return endpoints;
}

void TestQiniuyunHelper::init()
{
    m_server = new StandInServer(this);
    QVERIFY(m_server->listen());
    QVERIFY(kelto::utils::testing::setQiniuEndpoints(standInEndpoints()));
    m_server->setReply("GET", "/v4/query",
                       ScriptedReply::json(QStringLiteral(R"({"hosts":[{"up":{"domains":["127.0.0.1:%1"]}}]})")
                                               .arg(m_server->port()).toUtf8()));
    // Drops lines left by earlier tests, so each test sees only its own.
    takeLog();
}

void TestQiniuyunHelper::cleanup()
{
    kelto::utils::testing::resetQiniuEndpoints();
    m_server->closeAllConnections();
    // The parent would delete the server only with the test object; deleting it here ends it with
    // its test.
    delete m_server;
    m_server = nullptr;
}

// The upload blocks its caller, and the stand-in answers on this thread's
// event loop: run it on a pool thread and spin the loop until it returns.
QString TestQiniuyunHelper::upload(const QString &file, const QString &key, const QString &token)
{
    // The strings are captured by value, and the helper is made and destroyed on the pool thread,
    // so its log lines come from there too.
    QFuture<QString> result = QtConcurrent::run([=] {
        QiniuyunHelper helper;
        return helper.uploadImageToQiniuCloud(file, key, token);
    });
    QDeadlineTimer deadline(30000);
    while (!result.isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!result.isFinished()) {
        m_server->closeAllConnections(); // lets a hung transfer end
        // Without this wait the transfer could run on into cleanup, which deletes the server.
        result.waitForFinished();
        // Not an empty string, because several tests expect an empty result and a hang would pass
        // as one.
        return QStringLiteral("<hung>");
    }
    return result.result();
}

void TestQiniuyunHelper::uploadReturnsTheKeyTheServiceReports()
{
    // The reply names another key than the one asked for, which shows that the result comes from
    // the reply and not from the argument.
    m_server->setReply("POST", "/", ScriptedReply::json(R"({"hash":"FhX","key":"server/stored.png"})"));
    QCOMPARE(upload(m_image, QStringLiteral("feedback/asked.png"), kToken), QStringLiteral("server/stored.png"));

    const QList<RecordedRequest> lookups = m_server->requestsTo("/v4/query");
    QCOMPARE(lookups.size(), 1);
    // The access key is the token's text before the first colon. The bucket is the part of the
    // scope before its colon, read from the token's base64 part.
    QCOMPARE(lookups.first().query.queryItemValue("ak"), QStringLiteral("AKtest"));
    QCOMPARE(lookups.first().query.queryItemValue("bucket"), QStringLiteral("feedback-shots"));

    const QList<RecordedRequest> uploads = m_server->requestsTo("/");
    QCOMPARE(uploads.size(), 1);
    const RecordedRequest &post = uploads.first();
    QCOMPARE(post.method, QByteArray("POST"));
    QVERIFY(post.header("Content-Type").startsWith("multipart/form-data"));
    QVERIFY(!post.hasHeader("Authorization")); // the token alone authorises
    QCOMPARE(formPart(post, "token"), kToken.toUtf8());
    QCOMPARE(formPart(post, "key"), QByteArray("feedback/asked.png"));
    QByteArray fileName;
    QCOMPARE(formPart(post, "file", &fileName), m_imageBytes);
    // Only the file's own name is sent, not its folder.
    QCOMPARE(fileName, QByteArray("shot.png"));

}

void TestQiniuyunHelper::failedUploadsReturnEmpty_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<ScriptedReply>("reply");
    QTest::addColumn<QString>("logged");
    ScriptedReply stall;
    stall.stall = true;
    // The reply would be a success if it arrived whole, so an empty result can only come from the
    // cut.
    ScriptedReply cut = ScriptedReply::json(R"({"key":"server/stored.png"})");
    cut.closeAfterBytes = 5;
    QTest::newRow("401 bad token") << "/" << ScriptedReply::json(R"({"error":"bad token"})", 401)
                                   << "[Qiniu] Upload failed Code: 401 Message: bad token";
    QTest::newRow("500") << "/" << ScriptedReply::json(R"({"error":"storage down"})", 500)
                         << "[Qiniu] Upload failed Code: 500 Message: storage down";
    QTest::newRow("200 without key") << "/" << ScriptedReply::json(R"({"hash":"FhX"})")
                                     << "[Qiniu] Upload failed Code: 200 Message: reply without key";
    // Negative codes are libcurl's error numbers negated: 28 is a timeout, 18 a transfer that
    // ended early. Positive ones are HTTP statuses.
    QTest::newRow("upload stalls") << "/" << stall << "[Qiniu] Upload failed Code: -28";
    QTest::newRow("lookup stalls") << "/v4/query" << stall << "[Qiniu] Upload failed Code: -28";
    QTest::newRow("reply cut short") << "/" << cut << "[Qiniu] Upload failed Code: -18";
}

void TestQiniuyunHelper::failedUploadsReturnEmpty()
{
    QFETCH(QString, path);
    QFETCH(ScriptedReply, reply);
    QFETCH(QString, logged);
    // A working upload reply is set first, then the row's reply replaces it or the lookup's. In
    // the lookup row an upload would therefore succeed if it were tried.
    m_server->setReply("POST", "/", ScriptedReply::json(R"({"key":"server/stored.png"})"));
    m_server->setReply(path == "/" ? "POST" : "GET", path, reply);
    QCOMPARE(upload(m_image, QStringLiteral("k.png"), kToken), QString());
    const QStringList log = takeLog();
    // Matches part of a line, so a row may leave out the text that follows the code.
    QVERIFY2(!log.filter(logged).isEmpty(), qPrintable(log.join('\n')));
    if (path != "/")
        QCOMPARE(m_server->requestCount("/"), 0); // no second wait against the default host
}

void TestQiniuyunHelper::unusableTokenOrLookupFallsBackToDefaultHost_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<ScriptedReply>("lookup");
    QTest::addColumn<int>("lookups");
    // A lookup that is answered without a usable host leads to the default host, unlike one that
    // stalls, which ends the upload.
    QTest::newRow("lookup 404") << kToken << ScriptedReply::notFound() << 1;
    QTest::newRow("lookup names no host") << kToken << ScriptedReply::json(R"({"hosts":[]})") << 1;
    // No access key or bucket can be read from this token, so no lookup is expected and the
    // scripted reply goes unused.
    QTest::newRow("token without scope") << QStringLiteral("opaque-token") << ScriptedReply::notFound() << 0;
}

void TestQiniuyunHelper::unusableTokenOrLookupFallsBackToDefaultHost()
{
    QFETCH(QString, token);
    QFETCH(ScriptedReply, lookup);
    QFETCH(int, lookups);
    m_server->setReply("GET", "/v4/query", lookup);
    m_server->setReply("POST", "/", ScriptedReply::json(R"({"key":"fallback.png"})"));
    QCOMPARE(upload(m_image, QStringLiteral("k.png"), token), QStringLiteral("fallback.png"));
    QCOMPARE(m_server->requestCount("/v4/query"), lookups);
    // value(0) gives a default request if none arrived, so the comparison fails where first()
    // would be undefined on an empty list.
    QCOMPARE(formPart(m_server->requestsTo("/").value(0), "token"), token.toUtf8());
}

void TestQiniuyunHelper::localFileProblemsMakeNoConnection()
{
    const QString missing = m_dir.filePath("missing.png");
    QCOMPARE(upload(missing, QStringLiteral("k.png"), kToken), QString());
    QVERIFY(takeLog().contains("[Qiniu] File not found: " + missing));

    // A folder exists but cannot be opened as a file.
    QCOMPARE(upload(m_dir.path(), QStringLiteral("k.png"), kToken), QString());
    QVERIFY(takeLog().contains("[Qiniu] Cannot open file: " + m_dir.path()));

    // Lets the server take in a connection that is still waiting, so the check below would notice
    // it.
    QCoreApplication::processEvents();
    QVERIFY(m_server->requests().isEmpty());
}

void TestQiniuyunHelper::libcurlSetUpOnceForLiveObjects()
{
    takeLog();
    {
        QiniuyunHelper first;
        {
            QiniuyunHelper second;
            // Both objects exist by now, yet one line is logged: the second finds the library
            // already set up.
            QCOMPARE(takeLog(), QStringList{"[Qiniu] Global SDK initialized"});
        }
        // Destroying the second object cleans nothing up while the first still lives.
        QVERIFY(takeLog().isEmpty());
    }
    QCOMPARE(takeLog(), QStringList{"[Qiniu] Global SDK cleaned up"});
    {
        // Once the last object is gone the next one sets the library up again, so the pair of
        // lines repeats.
        QiniuyunHelper again;
    }
    QCOMPARE(takeLog(), (QStringList{"[Qiniu] Global SDK initialized", "[Qiniu] Global SDK cleaned up"}));
}

void TestQiniuyunHelper::seamTakesLoopbackAddressesOnly()
{
    // Each attempt changes one field of a set that init had accepted, so the refusal is due to
    // that field.
    QiniuEndpoints remote = standInEndpoints();
    remote.regionQueryUrl = QStringLiteral("http://192.0.2.1/v4/query");
    QVERIFY(!kelto::utils::testing::setQiniuEndpoints(remote));
    remote = standInEndpoints();
    remote.fallbackUploadHost = QStringLiteral("upload.example.com");
    QVERIFY(!kelto::utils::testing::setQiniuEndpoints(remote));

    // A lookup that names a host other than the loopback one is not followed.
    m_server->setReply("GET", "/v4/query", ScriptedReply::json(R"({"hosts":[{"up":{"domains":["192.0.2.1"]}}]})"));
    QCOMPARE(upload(m_image, QStringLiteral("k.png"), kToken), QString());
    QCOMPARE(m_server->requestCount("/"), 0);
}

QTEST_MAIN(TestQiniuyunHelper)
#include "tst_qiniuyunhelper.moc"
