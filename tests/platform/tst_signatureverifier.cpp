// The signature check that guards installing downloaded code.
#include "platform/SignatureVerifier.h"
#include "tests/support/TestSigningKey.h"

#include <kelto/BuildSettings.h>

#include <QtTest>

using kelto::platform::SignatureVerifier;
using kelto::test::TestSigningKey;

// Each row of the table pins a key, verifies one package and compares both the verdict and part of
// the reason. The other tests fix the exact bytes that get signed and the behaviour with no key
// pinned.
class TestSignatureVerifier : public QObject
{
    Q_OBJECT

private slots:
    // The pinned key is static state that outlives a test, so it is reset after each row and
    // function.
    void cleanup() { SignatureVerifier::setPublicKeyForTesting({}); }

    void verifies_data()
    {
        QTest::addColumn<QByteArray>("pinnedKey");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("signature");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<QString>("reasonPart");

        static TestSigningKey key;
        static TestSigningKey otherKey;
        QVERIFY(key.isValid() && otherKey.isValid());
        // The literal is split because E is a hex digit: written in one piece, the escape would
        // read on as \x7fE.
        const QByteArray file = QByteArrayLiteral("\x7f" "ELF plug-in bytes");
        const QString id = QStringLiteral("com.kelto.plugin.simracing");
        const QString v = QStringLiteral("1.0.2");
        const QByteArray good = key.signPackage(id, v, file);
        // The bit is flipped in the decoded bytes and encoded again later, so the text stays valid
        // base64 of the same length and only the match can fail.
        QByteArray flipped = QByteArray::fromBase64(good);
        flipped[0] = static_cast<char>(flipped[0] ^ 1);

        QTest::newRow("valid") << key.publicKeyBase64() << id << v << file << good << true << QString();
        QTest::newRow("valid, signature file ends with a newline")
            << key.publicKeyBase64() << id << v << file << good + "\n" << true << QString();
        QTest::newRow("file changed after signing")
            << key.publicKeyBase64() << id << v << file + "x" << good << false << "does not match";
        // Both keys are well formed, so the reason must blame the signature and not the key.
        QTest::newRow("signed by another key")
            << otherKey.publicKeyBase64() << id << v << file << good << false << "does not match";
        QTest::newRow("signature bit flipped")
            << key.publicKeyBase64() << id << v << file << flipped.toBase64() << false << "does not match";
        QTest::newRow("signature not base64")
            << key.publicKeyBase64() << id << v << file << QByteArray("not*base64!") << false << "not a base64";
        QTest::newRow("other package id")
            << key.publicKeyBase64() << "com.kelto.plugin.flight" << v << file << good << false << "does not match";
        QTest::newRow("other version")
            << key.publicKeyBase64() << id << "1.0.1" << file << good << false << "does not match";
        // Id and version each fill one line of the signed message. If line breaks were let
        // through, id "a\nb" with version "c" would sign the same bytes as id "a" with version
        // "b\nc".
        QTest::newRow("version with a line break")
            << key.publicKeyBase64() << id << "1.0.2\n" << file << good << false << "spans lines";
        QTest::newRow("empty id") << key.publicKeyBase64() << "" << v << file << good << false << "empty";
        // The right key signed the right file, but without id and version; accepting this would
        // let the file pass as any package.
        QTest::newRow("signature of the bare file")
            << key.publicKeyBase64() << id << v << file << key.signBase64(file) << false << "does not match";
        // Twenty characters still decode, to 15 bytes, so it is the length that is refused, with
        // the same reason as bad base64.
        QTest::newRow("signature too short")
            << key.publicKeyBase64() << id << v << file << good.left(20) << false << "not a base64";
        QTest::newRow("pinned key malformed")
            << QByteArray("AAAA") << id << v << file << good << false << "public key is not";
    }

    void verifies()
    {
        QFETCH(QByteArray, pinnedKey);
        QFETCH(QString, id);
        QFETCH(QString, version);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, signature);
        QFETCH(bool, expected);
        QFETCH(QString, reasonPart);
        SignatureVerifier::setPublicKeyForTesting(pinnedKey);
        QString reason;
        QCOMPARE(SignatureVerifier::verifyPackage(id, version, file, signature, &reason), expected);
        // Rows that expect success pass an empty part, which any reason contains.
        QVERIFY2(reason.contains(reasonPart), qPrintable(reason));
    }

    // The format the README gives to whoever signs the maker's files.
    void signedMessageFormat()
    {
        // Header, id, version and the file's SHA-256 in lowercase hex, each ended by a newline,
        // the last one too. Changing a single byte of this layout invalidates signatures already
        // made.
        QCOMPARE(SignatureVerifier::signedMessage("com.kelto.plugin.a", "1.2.3", "abc"),
                 QByteArray("kelto-package-v1\ncom.kelto.plugin.a\n1.2.3\n"
                            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\n"));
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
        // The signature is made for exactly these arguments, so the refusal comes from the absent
        // key and not from a mismatch.
        QVERIFY(!SignatureVerifier::verifyPackage("p", "1", file, key.signPackage("p", "1", file), &reason));
        QVERIFY2(reason.contains("KELTO_PLUGIN_PUBLIC_KEY"), qPrintable(reason));
    }
};

QTEST_GUILESS_MAIN(TestSignatureVerifier)
#include "tst_signatureverifier.moc"
