// The signature check that guards installing downloaded code.
#include "platform/SignatureVerifier.h"
#include "tests/support/TestSigningKey.h"

#include <kelto/BuildSettings.h>

#include <QtTest>

using kelto::platform::SignatureVerifier;
using kelto::test::TestSigningKey;

class TestSignatureVerifier : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { SignatureVerifier::setPublicKeyForTesting({}); }

    void verifies_data()
    {
        QTest::addColumn<QByteArray>("pinnedKey");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("signature");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QString>("reasonPart");

        static TestSigningKey key;
        static TestSigningKey otherKey;
        QVERIFY(key.isValid() && otherKey.isValid());
        const QByteArray file = QByteArrayLiteral("\x7f" "ELF plug-in bytes");
        const QByteArray good = key.signBase64(file);
        QByteArray flipped = QByteArray::fromBase64(good);
        flipped[0] = static_cast<char>(flipped[0] ^ 1);

        QTest::newRow("valid") << key.publicKeyBase64() << file << good << true << QString();
        QTest::newRow("valid, signature file ends with a newline")
            << key.publicKeyBase64() << file << good + "\n" << true << QString();
        QTest::newRow("file changed after signing")
            << key.publicKeyBase64() << file + "x" << good << false << "does not match";
        QTest::newRow("signed by another key")
            << otherKey.publicKeyBase64() << file << good << false << "does not match";
        QTest::newRow("signature bit flipped")
            << key.publicKeyBase64() << file << flipped.toBase64() << false << "does not match";
        QTest::newRow("signature not base64")
            << key.publicKeyBase64() << file << QByteArray("not*base64!") << false << "not a base64";
        QTest::newRow("signature too short")
            << key.publicKeyBase64() << file << good.left(20) << false << "not a base64";
        QTest::newRow("pinned key malformed")
            << QByteArray("AAAA") << file << good << false << "public key is not";
    }

    void verifies()
    {
        QFETCH(QByteArray, pinnedKey);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, signature);
        QFETCH(bool, expected);
        QFETCH(QString, reasonPart);
        SignatureVerifier::setPublicKeyForTesting(pinnedKey);
        QString reason;
        QCOMPARE(SignatureVerifier::verify(file, signature, &reason), expected);
        QVERIFY2(reason.contains(reasonPart), qPrintable(reason));
    }

    // The default build pins no key: everything is refused, and the reason
    // names the missing setting.
    void buildWithoutKeyRefusesEverything()
    {
        if (kelto::build::kPluginPublicKey[0] != '\0')
            QSKIP("this build pins a signing key");
        TestSigningKey key;
        const QByteArray file("bytes");
        QString reason;
        QVERIFY(!SignatureVerifier::verify(file, key.signBase64(file), &reason));
        QVERIFY2(reason.contains("KELTO_PLUGIN_PUBLIC_KEY"), qPrintable(reason));
    }
};

QTEST_GUILESS_MAIN(TestSignatureVerifier)
#include "tst_signatureverifier.moc"
