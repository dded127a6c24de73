#include "MainWidget/WakeUpChannel.h"

#include <QStandardPaths>

namespace kelto::mainwidget {

QString singleInstanceServerPath()
{
    // Qt makes sure this folder is the user's own with mode 0700.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + "/"
           + QString::fromLatin1(kSingleInstanceServerName);
}

} // namespace kelto::mainwidget
