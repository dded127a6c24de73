#pragma once

#include <QByteArray>
#include <QString>

namespace kelto::platform {

// Checks the signature of downloaded code before it is installed or loaded.
// A signature says what it signs: the maker signs, with Ed25519, the message
//
//     "kelto-package-v1\n" <package id> "\n" <version> "\n" <SHA-256 of the file, 64 lower-case hex> "\n"
//
// (UTF-8, no other bytes), so a signed file passes only for the package id
// and version it was published as. The signature travels as base64 text and
// is checked against the public key pinned in the build
// (KELTO_PLUGIN_PUBLIC_KEY); a build without a pinned key refuses everything.
class SignatureVerifier
{
public:
    // The exact bytes that are signed. Empty when the id or the version is
    // empty or holds a line break (such a package is refused).
    static QByteArray signedMessage(const QString &packageId, const QString &version,
                                    const QByteArray &fileBytes);

    // True only when the signature verifies for this package id, version and
    // file; otherwise false with the reason in *error (when given).
    static bool verifyPackage(const QString &packageId, const QString &version,
                              const QByteArray &fileBytes, const QByteArray &base64Signature,
                              QString *error = nullptr);

    // Test seam: pins another base64 public key for this process (an empty key
    // returns to the build's key).
    static void setPublicKeyForTesting(const QByteArray &base64Key);
};

} // namespace kelto::platform
