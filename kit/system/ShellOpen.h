// Opening a web address in the user's browser.
#pragma once
#include <string>

namespace kit {
// True for an http:// or https:// address with no spaces or control characters.
bool IsOpenableUrl(const std::string& url);
// Hands an openable address to the backend (the desktop's opener); false
// when the address is refused or could not be handed on.
bool ShellOpenUrl(const std::string& url);
// Starts xdg-open on the address directly, with no shell in between; false
// when it cannot be started or reports that it could not open the address.
bool SpawnUrlOpener(const std::string& url);
}  // namespace kit
