#include "platform/ProgramFiles.h"

#include <QFileInfo>

namespace kelto::platform {

bool isProgramFile(const QFileInfo &file)
{
    if (!file.isFile()) // follows links; false for folders and missing files
        return false;
    return file.suffix().compare(QLatin1String("exe"), Qt::CaseInsensitive) == 0 || file.isExecutable();
}

} // namespace kelto::platform
