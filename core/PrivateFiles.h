#pragma once

#include <QString>

// Owner-only permissions for files that may hold the sign-in token and for
// their folder. Failures are ignored: the store keeps working either way.
namespace kelto::core {

bool makeOwnerOnlyDir(const QString &dirPath);   // creates it when missing; 0700
void makeOwnerOnlyFile(const QString &filePath); // 0600 when it exists

} // namespace kelto::core
