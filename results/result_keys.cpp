// The settings keys of a stored result's value lists and their lengths.
#include "results/result_keys.hpp"

#include "database/settings/settings_arrays.hpp"

namespace kestra {

std::string resultListKey(std::string_view KEY, std::string_view NAME) {
  std::string key(KEY.substr(0, std::min<std::size_t>(KEY.size(), 6)));
  key.resize(6, ' ');
  return key + std::string(trimBlanks(NAME));
}

int PIGEAL(std::string_view TYPE, std::string_view KEY, std::string_view NAME) {
  const std::string_view type = trimBlanks(TYPE);
  const std::string key = resultListKey(KEY, NAME);
  if (type == "INT") return DANVIA(key);
  if (type == "DBL") return DANVDA(key);
  if (type == "TXT") return DANVTA(key);
  return 0;
}

}  // namespace kestra
