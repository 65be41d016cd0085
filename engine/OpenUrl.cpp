/*
 * Opens a URL through a launcher kept in one static slot that SetUrlLauncher fills. While the slot
 * is empty, OpenUrl calls LaunchXdgOpen, which forks twice and waits only for the short-lived
 * middle process. A failure is logged and returned as false.
 */
#include "engine/OpenUrl.h"

#include "engine/Log.h"

#include <cerrno>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace engine
{
namespace
{
UrlLauncher& Launcher()
{
    static UrlLauncher launcher;
    return launcher;
}
} // namespace

bool LaunchXdgOpen(const std::string& url)
{
    // Both strings are built before the fork as writable, null-terminated buffers, so the forked
    // processes need no allocation before execvp.
    std::vector<char> program{'x', 'd', 'g', '-', 'o', 'p', 'e', 'n', '\0'};
    std::vector<char> argument(url.begin(), url.end());
    argument.push_back('\0');
    char* argv[] = {program.data(), argument.data(), nullptr};

    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0)
    {
        // The grandchild runs the opener; the child exits at once so the game can reap it now.
        const pid_t grandchild = fork();
        if (grandchild == 0)
        {
            execvp(argv[0], argv);
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    // A signal can interrupt the wait, so EINTR tries again; any other error counts as failure.
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool OpenUrl(const std::string& url)
{
    const bool opened = Launcher() ? Launcher()(url) : LaunchXdgOpen(url);
    if (!opened) Log::Warning("Could not open " + url);
    return opened;
}

void SetUrlLauncher(UrlLauncher launcher)
{
    Launcher() = std::move(launcher);
}
} // namespace engine
