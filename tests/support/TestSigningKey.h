#pragma once

// A throw-away Ed25519 key pair made by a test, to sign fixtures and pin the
// public half through SignatureVerifier's test seam. No key ships anywhere.
#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <openssl/evp.h>

namespace kelto::test {

class TestSigningKey
{
public:
    TestSigningKey()
    {
        EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        if (ctx && EVP_PKEY_keygen_init(ctx) == 1)
            EVP_PKEY_keygen(ctx, &m_key);
        EVP_PKEY_CTX_free(ctx);
    }
    ~TestSigningKey() { EVP_PKEY_free(m_key); }
    TestSigningKey(const TestSigningKey &) = delete;
    TestSigningKey &operator=(const TestSigningKey &) = delete;

    bool isValid() const { return m_key != nullptr; }

    QByteArray publicKeyBase64() const
    {
        unsigned char raw[32];
        size_t len = sizeof raw;
        if (!m_key || EVP_PKEY_get_raw_public_key(m_key, raw, &len) != 1)
            return {};
        return QByteArray(reinterpret_cast<const char *>(raw), static_cast<int>(len)).toBase64();
    }

    QByteArray signBase64(const QByteArray &data) const
    {
        unsigned char sig[64];
        size_t len = sizeof sig;
        EVP_MD_CTX *ctx = EVP_MD_CTX_new();
        const bool ok = ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, m_key) == 1
                        && EVP_DigestSign(ctx, sig, &len,
                                          reinterpret_cast<const unsigned char *>(data.constData()),
                                          static_cast<size_t>(data.size())) == 1;
        EVP_MD_CTX_free(ctx);
        return ok ? QByteArray(reinterpret_cast<const char *>(sig), static_cast<int>(len)).toBase64()
                  : QByteArray();
    }

    // The maker's signature of a package file, over the message format that
    // the README gives, written out here on its own so a change of the
    // program's format shows in the tests.
    QByteArray signPackage(const QString &packageId, const QString &version, const QByteArray &file) const
    {
        return signBase64("kelto-package-v1\n" + packageId.toUtf8() + "\n" + version.toUtf8() + "\n"
                          + QCryptographicHash::hash(file, QCryptographicHash::Sha256).toHex() + "\n");
    }

private:
    EVP_PKEY *m_key = nullptr;
};

} // namespace kelto::test
