#pragma once

#include <QByteArray>
#include <QString>

namespace kelto::platform {

// Checks a detached signature of downloaded code before it is installed: an
// Ed25519 signature (base64) of the file's exact bytes, made with the maker's
// private key and checked against the public key pinned in the build
// (KELTO_PLUGIN_PUBLIC_KEY). A build without a pinned key refuses everything.
class SignatureVerifier
{
public:
    // True only when the signature verifies; otherwise false with the reason
    // in *error (when given).
    static bool verify(const QByteArray &fileBytes, const QByteArray &base64Signature,
                       QString *error = nullptr);

    // Test seam: pins another base64 public key for this process (an empty key
    // returns to the build's key).
    static void setPublicKeyForTesting(const QByteArray &base64Key);
};

} // namespace kelto::platform
