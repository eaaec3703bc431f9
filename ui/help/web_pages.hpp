// Opening a web page with the desktop's registered program for web pages.
//
// Stands in for the shell's "open this document" service of the system the
// program was written for: the page is handed to xdg-open, found on the
// PATH, as its one argument and started without waiting and without a shell,
// so that no character of the address is interpreted. Without xdg-open on
// the PATH nothing is started.
//
// What it does not do: wait for the browser, or learn whether the page could
// be shown.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestra {

// The path of xdg-open in the first absolute folder of the PATH that holds it
// as an executable file; none when no folder does.
std::optional<std::string> TsHelpFindOpener();

// Starts xdg-open with the address: 0 when started, 1 when there is no
// xdg-open or it could not be started.
int TsHelpOpenWebPage(std::string_view address);

}  // namespace kestra
