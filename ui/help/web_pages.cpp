// The web-page opener: xdg-open found on the PATH, started directly.
#include "ui/help/web_pages.hpp"

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/process.hpp"

namespace kestra {

std::optional<std::string> TsHelpFindOpener() {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  std::string_view folders(path);
  while (true) {
    const std::size_t colon = folders.find(':');
    const std::string folder(folders.substr(0, colon));
    // Only absolute folders count: an empty or relative entry would start
    // whatever the current folder holds under that name.
    if (!folder.empty() && folder.front() == '/') {
      const std::string candidate = folder + "/xdg-open";
      if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    if (colon == std::string_view::npos) return std::nullopt;
    folders.remove_prefix(colon + 1);
  }
}

int TsHelpOpenWebPage(std::string_view address) {
  const std::optional<std::string> opener = TsHelpFindOpener();
  if (!opener) return 1;
  const std::vector<std::string> argv{"xdg-open", std::string(address)};
  return platform::spawnProgram(*opener, argv, false) > 0 ? 0 : 1;
}

}  // namespace kestra
