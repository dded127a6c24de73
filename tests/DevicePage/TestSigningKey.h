/*
 * Generates an Ed25519 key pair through OpenSSL's EVP interface and gives out its raw public key
 * and signatures as Base64 text. Both accessors use the one key made in the constructor.
 */
#pragma once

#include <QByteArray>

#include <openssl/evp.h>

// A fresh Ed25519 key pair for one test: its public half is pinned with
// SignatureVerifier::setPublicKeyForTesting, its private half signs fixtures.
class TestSigningKey
{
public:
    TestSigningKey()
    {
        EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
        // If generation fails, key stays null and publicKeyBase64() returns an empty array.
        if (ctx && EVP_PKEY_keygen_init(ctx) == 1)
            EVP_PKEY_keygen(ctx, &key);
        EVP_PKEY_CTX_free(ctx);
    }
    ~TestSigningKey() { EVP_PKEY_free(key); }
    // A copy would hold the same pointer, and both destructors would free it.
    TestSigningKey(const TestSigningKey &) = delete;
    TestSigningKey &operator=(const TestSigningKey &) = delete;

    QByteArray publicKeyBase64() const
    {
        unsigned char raw[32];
        size_t length = sizeof raw;
        if (!key || EVP_PKEY_get_raw_public_key(key, raw, &length) != 1)
            return QByteArray();
        return QByteArray(reinterpret_cast<const char *>(raw), int(length)).toBase64();
    }

    QByteArray signBase64(const QByteArray &data) const
    {
        unsigned char signature[64];
        size_t length = sizeof signature;
        EVP_MD_CTX *ctx = EVP_MD_CTX_new();
        // The digest is null because Ed25519 does its own hashing, so the data is signed in one
        // call.
        bool ok = ctx && EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key) == 1
            && EVP_DigestSign(ctx, signature, &length,
                              reinterpret_cast<const unsigned char *>(data.constData()),
                              size_t(data.size())) == 1;
        EVP_MD_CTX_free(ctx);
        return ok ? QByteArray(reinterpret_cast<const char *>(signature), int(length)).toBase64()
                  : QByteArray();
    }

private:
    EVP_PKEY *key = nullptr;
};
