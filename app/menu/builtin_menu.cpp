// The built-in menu description, over the byte table that the build makes
// from kestra.men.
#include "app/menu/builtin_menu.hpp"

#include <cstddef>
#include <string>

namespace kestra {

extern const unsigned char kAppMenuBytes[];
extern const std::size_t kAppMenuByteCount;
extern const unsigned char kAppHelpBytes[];
extern const std::size_t kAppHelpByteCount;

std::string_view AppMenuText() { return {reinterpret_cast<const char*>(kAppMenuBytes), kAppMenuByteCount}; }

std::string_view AppHelpText() { return {reinterpret_cast<const char*>(kAppHelpBytes), kAppHelpByteCount}; }

MenuCharReader AppMenuReader() { return menuTextReader(std::string(AppMenuText())); }

}  // namespace kestra
