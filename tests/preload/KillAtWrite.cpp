// Preloaded into a child process (LD_PRELOAD) by tests that cut a program short at a chosen moment:
// the process kills itself with SIGKILL just before the n-th page write to one file, as a power cut
// or kill -9 would stop it there. TRELVANI_KILL_FILE names the file (its canonical path; shell
// wildcards match a name not known beforehand), TRELVANI_KILL_AT_WRITE the number n (from 1).
// Without both the writes pass unchanged.
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fnmatch.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

std::atomic<long> g_writes{0};

bool isWatchedFile(int fd)
{
    static const char* const watched = std::getenv("TRELVANI_KILL_FILE");
    if (!watched || !*watched)
        return false;
    char link[64];
    char target[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    target[n] = '\0';
    return fnmatch(watched, target, FNM_PATHNAME) == 0;
}

void countWrite(int fd)
{
    static const long killAt = [] {
        const char* const value = std::getenv("TRELVANI_KILL_AT_WRITE");
        return value ? std::atol(value) : 0L;
    }();
    if (killAt <= 0 || !isWatchedFile(fd))
        return;
    if (g_writes.fetch_add(1) + 1 == killAt)
        kill(getpid(), SIGKILL);
}

template <class Function> Function next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" ssize_t pwrite64(int fd, const void* buffer, size_t count, off64_t offset)
{
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    const int saved = errno;
    countWrite(fd);
    errno = saved;
    return real(fd, buffer, count, offset);
}

extern "C" ssize_t pwrite(int fd, const void* buffer, size_t count, off_t offset)
{
    static const auto real = next<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    const int saved = errno;
    countWrite(fd);
    errno = saved;
    return real(fd, buffer, count, offset);
}

extern "C" ssize_t write(int fd, const void* buffer, size_t count)
{
    static const auto real = next<ssize_t (*)(int, const void*, size_t)>("write");
    const int saved = errno;
    countWrite(fd);
    errno = saved;
    return real(fd, buffer, count);
}
