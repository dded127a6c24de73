#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Where device plug-ins lie on disk, how downloaded code gets there, and
// whether an installed library may be loaded. A plug-in's library lies in
// devicePlugins/<uid>/ of the application directory, named by the uid rule
// (core/PluginUid.h), with the maker's signature beside it in "<library>.sig"
// (base64 text, the format of platform/SignatureVerifier.h). GUI thread only.
namespace kelto::devicepage {

inline constexpr char kSignatureSuffix[] = ".sig";

QString pluginRootPath();                        // the folder devicePlugins
QString pluginDllPath(const QString &uid);       // absolute; empty for a refused uid
QString pluginCoverFileName(const QString &uid); // base name + ".png"; empty for a refused uid
bool pluginDllExists(const QString &uid);        // false for a refused uid

// A downloaded package file with what the maker signed about it.
struct SignedPackage
{
    QString id;
    QString version;
    QByteArray content;
    QByteArray signature; // base64
};

using FileWriter = std::function<bool(const QByteArray &content, const QString &path)>;

// The one way downloaded code reaches its place (the plug-in download, the
// staged update at start-up, the update dialog): the signature must verify
// for the package id and version; then the signature is written to
// path + ".sig" and the content to path, each replaced whole, in a folder
// of the application directory reached without symbolic links. When the
// content cannot be written the old signature is put back, so an old file
// keeps its own. False, with the reason in *error, when nothing was
// installed. The writer is a test seam (the default is writeFileBytes).
bool installSignedFile(const SignedPackage &package, const QString &path, QString *error = nullptr,
                       const FileWriter &writer = FileWriter());

// Whether the installed library of uid may be loaded: a regular file inside
// devicePlugins reached without symbolic links, whose ".sig" verifies for
// the uid and the version recorded for it in "AppVersionInfo".
bool isLoadablePlugin(const QString &uid, QString *reason = nullptr);

} // namespace kelto::devicepage
