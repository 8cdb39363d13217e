/*
 * Lists this process's descriptors under /proc and sets close-on-exec on each one above standard
 * error that still lacks it; if the listing cannot be opened, nothing changes.
 */
#include "app/ChildDescriptors.h"

#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>
#endif

void KeepDescriptorsFromChildren()
{
#ifdef Q_OS_UNIX
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr)
        return;
    const int own = dirfd(folder);
    while (const dirent* item = readdir(folder)) {
        char* end = nullptr;
        const long fd = std::strtol(item->d_name, &end, 10);
        // Skips "." and "..", the three standard streams and the listing's own descriptor.
        if (end == item->d_name || *end != '\0' || fd <= STDERR_FILENO || fd == own)
            continue;
        const int flags = fcntl(int(fd), F_GETFD);
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            fcntl(int(fd), F_SETFD, flags | FD_CLOEXEC);
    }
    closedir(folder);
#endif
}
