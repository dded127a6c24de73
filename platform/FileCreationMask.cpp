/*
 * Sets the process umask to 077, dropping every group and other bit.
 */
#include "platform/FileCreationMask.h"

#include <sys/stat.h>

namespace kelto::platform {

void restrictNewFilesToOwner()
{
    ::umask(S_IRWXG | S_IRWXO);
}

} // namespace kelto::platform
