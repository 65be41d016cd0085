#pragma once
// Opens an address in the desktop's browser. The address is handed to xdg-open as one argument
// (fork and exec, no shell), so nothing in it is ever interpreted.
#include <functional>
#include <string>

namespace engine
{
using UrlLauncher = std::function<bool(const std::string& url)>;

// False when the opener could not be started.
bool OpenUrl(const std::string& url);
// Tests and headless runs swap the launcher; an empty one restores xdg-open.
void SetUrlLauncher(UrlLauncher launcher);
// The real one: xdg-open in a detached grandchild, so no zombie is left behind.
bool LaunchXdgOpen(const std::string& url);
} // namespace engine
