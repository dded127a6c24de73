/*
 * Rebuilds the text that the maker signed from the package id, version and file hash, then checks
 * the signature over it with OpenSSL's Ed25519. verifyPackage joins the two halves: signedMessage
 * builds the bytes or returns nothing for unusable fields, and verifyMessage decodes key and
 * signature and asks OpenSSL. Each step that fails returns false through fail with its own reason,
 * so true is reached solely at the end of the chain. The test key is state shared by the whole
 * process.
 */
#include "platform/SignatureVerifier.h"

#include <kelto/BuildSettings.h>

#include "platform/TestOverride.h"

#include <QCryptographicHash>

#include <openssl/evp.h>

#include <memory>

namespace kelto::platform {

namespace {

constexpr int kEd25519PublicKeySize = 32;
constexpr int kEd25519SignatureSize = 64;

// The override lives in a function-local static, so it is constructed on first use, whatever the
// order in which other globals start up.
TestOverride<QByteArray> &testKey()
{
    static TestOverride<QByteArray> key;
    return key;
}

QByteArray pinnedKey()
{
    return testKey().valueOr(QByteArray(kelto::build::kPluginPublicKey));
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Strict base64: a stray character is a bad signature, not a shorter one.
bool decodeBase64(const QByteArray &text, QByteArray *out)
{
    // Outer whitespace is trimmed first because the strict decoder would reject even the line
    // break at the end of a key or signature file.
    const auto result = QByteArray::fromBase64Encoding(text.trimmed(),
                                                       QByteArray::AbortOnBase64DecodingErrors);
    if (!result)
        return false;
    *out = *result;
    return true;
}

bool verifyMessage(const QByteArray &message, const QByteArray &base64Signature, QString *error)
{
    // The key is fetched on every call, so a key set for testing takes effect with the next check.
    const QByteArray keyText = pinnedKey().trimmed();
    if (keyText.isEmpty())
        return fail(error, QStringLiteral("no signing public key is pinned in this build "
                                          "(KELTO_PLUGIN_PUBLIC_KEY); every download is refused"));
    QByteArray key;
    // The decoded length is checked, not the text: 32 bytes are 44 base64 characters, and a
    // well-formed text of another length is still no key.
    if (!decodeBase64(keyText, &key) || key.size() != kEd25519PublicKeySize)
        return fail(error, QStringLiteral("the pinned signing public key is not a base64 Ed25519 key"));
    QByteArray signature;
    if (!decodeBase64(base64Signature, &signature) || signature.size() != kEd25519SignatureSize)
        return fail(error, QStringLiteral("the signature is not a base64 Ed25519 signature"));

    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char *>(key.constData()),
                                    static_cast<size_t>(key.size())),
        &EVP_PKEY_free);
    if (!pkey)
        return fail(error, QStringLiteral("the pinned signing public key is refused by OpenSSL"));
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The digest argument stays null because Ed25519 does its own hashing; naming a digest here
    // makes the setup fail. For the same reason the message goes in whole below, in one call.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return fail(error, QStringLiteral("signature check could not be set up"));
    const int rc = EVP_DigestVerify(ctx.get(),
                                    reinterpret_cast<const unsigned char *>(signature.constData()),
                                    static_cast<size_t>(signature.size()),
                                    reinterpret_cast<const unsigned char *>(message.constData()),
                                    static_cast<size_t>(message.size()));
    // OpenSSL returns 1 for a match, 0 for a mismatch and possibly a negative value for other
    // errors, so testing for "not zero" would accept an error as a valid signature.
    if (rc != 1)
        return fail(error, QStringLiteral("the signature does not match the file, package id and version"));
    return true;
}

bool isOneLine(const QString &text)
{
    return !text.isEmpty() && !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
}

} // namespace

QByteArray SignatureVerifier::signedMessage(const QString &packageId, const QString &version,
                                            const QByteArray &fileBytes)
{
    // Line breaks separate the fields, so one inside a field would make two packages share a
    // message: id "a\nb" with version "c" gives the same bytes as id "a" with version "b\nc".
    if (!isOneLine(packageId) || !isOneLine(version))
        return QByteArray();
    return QByteArrayLiteral("kelto-package-v1\n") + packageId.toUtf8() + '\n' + version.toUtf8() + '\n'
           + QCryptographicHash::hash(fileBytes, QCryptographicHash::Sha256).toHex() + '\n';
}

bool SignatureVerifier::verifyPackage(const QString &packageId, const QString &version,
                                      const QByteArray &fileBytes, const QByteArray &base64Signature,
                                      QString *error)
{
    const QByteArray message = signedMessage(packageId, version, fileBytes);
    if (message.isEmpty())
        return fail(error, QStringLiteral("the package id or version is empty or spans lines"));
    return verifyMessage(message, base64Signature, error);
}

void SignatureVerifier::setPublicKeyForTesting(const QByteArray &base64Key)
{
    testKey().set(base64Key);
}

} // namespace kelto::platform
