// The requests that set or clear application flags and states after a
// callback, kept as four text vectors in the buffer "Tessel".
#include <string>
#include <variant>
#include <vector>

#include "base/messages/status_word.hpp"
#include "ui/buffer/key_value_buffer.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {
namespace {

// The names in a request list (a text vector; a single text counts as one).
std::vector<std::string> requestNames(const char* list) {
  const BfEntry* entry = BfFindEntry(list);
  if (entry == nullptr || entry->count < 1) return {};
  if (const auto* texts = std::get_if<std::vector<std::string>>(&entry->value)) return *texts;
  if (const auto* text = std::get_if<std::optional<std::string>>(&entry->value))
    return {text->value_or(std::string())};
  return {};
}

// Replaces the list's names; a list of another type is made anew.
void storeRequestNames(const char* list, const std::vector<std::string>& names) {
  const BfEntry* entry = BfFindEntry(list);
  if (entry != nullptr && entry->type != BF_TVC) BfDelete(list);
  MSGSTSCLR();
  BfPutTvc(list, names);
  TsXsStatus();
}

std::vector<std::string>::iterator findName(std::vector<std::string>& names, std::string_view name) {
  for (auto it = names.begin(); it != names.end(); ++it)
    if (SkEqualNoCase(*it, name)) return it;
  return names.end();
}

void request(const char* list, const char* opposite, SkText name) {
  if (!name || SkIsBlank(name)) return;
  TsSelectTessel();
  std::vector<std::string> names = requestNames(list);
  if (findName(names, name.view()) != names.end()) return;
  names.emplace_back(name.view());
  storeRequestNames(list, names);
  std::vector<std::string> others = requestNames(opposite);
  const auto at = findName(others, name.view());
  if (at == others.end()) return;
  others.erase(at);
  if (others.empty()) {
    BfDelete(opposite);
  } else {
    storeRequestNames(opposite, others);
  }
}

}  // namespace

void TsReqSetAppFlag(SkText name) { request("SetAppFlag", "ClrAppFlag", name); }
void TsReqClrAppFlag(SkText name) { request("ClrAppFlag", "SetAppFlag", name); }
void TsReqSetAppState(SkText name) { request("SetAppState", "ClrAppState", name); }
void TsReqClrAppState(SkText name) { request("ClrAppState", "SetAppState", name); }

}  // namespace kestra
