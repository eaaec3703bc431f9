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

// The names in a request list (a text vector; a single text counts as one),
// given its entry.
std::vector<std::string> requestNames(const BfEntry* entry) {
  if (entry == nullptr || entry->count < 1) return {};
  if (const auto* texts = std::get_if<std::vector<std::string>>(&entry->value)) return *texts;
  if (const auto* text = std::get_if<std::optional<std::string>>(&entry->value))
    return {text->value_or(std::string())};
  return {};
}

std::vector<std::string>::iterator findName(std::vector<std::string>& names, std::string_view name) {
  for (auto it = names.begin(); it != names.end(); ++it)
    if (SkEqualNoCase(*it, name)) return it;
  return names.end();
}

// Whether the list of the entry holds the name, as findName finds it in
// requestNames(entry), without copying the list.
bool listHolds(const BfEntry* entry, std::string_view name) {
  if (entry == nullptr || entry->count < 1) return false;
  if (const auto* texts = std::get_if<std::vector<std::string>>(&entry->value)) {
    for (const std::string& text : *texts)
      if (SkEqualNoCase(text, name)) return true;
    return false;
  }
  if (const auto* text = std::get_if<std::optional<std::string>>(&entry->value))
    return SkEqualNoCase(text->value_or(std::string()), name) != 0;
  return false;
}

// Replaces the names of the list, whose entry is the one given (found just
// before); a list of another type is made anew.
void storeRequestNames(const char* list, const BfEntry* entry, const std::vector<std::string>& names) {
  if (entry != nullptr && entry->type != BF_TVC) BfDelete(list);
  MSGSTSCLR();
  BfPutTvc(list, names);
  TsXsStatus();
}

void request(const char* list, const char* opposite, SkText name) {
  if (!name || SkIsBlank(name)) return;
  TsSelectTessel();
  const BfEntry* entry = BfFindEntry(list);
  if (listHolds(entry, name.view())) return;
  std::vector<std::string> names = requestNames(entry);
  names.emplace_back(name.view());
  storeRequestNames(list, entry, names);
  const BfEntry* other = BfFindEntry(opposite);
  if (!listHolds(other, name.view())) return;
  std::vector<std::string> others = requestNames(other);
  others.erase(findName(others, name.view()));
  if (others.empty()) {
    BfDelete(opposite);
  } else {
    storeRequestNames(opposite, other, others);
  }
}

}  // namespace

void TsReqSetAppFlag(SkText name) { request("SetAppFlag", "ClrAppFlag", name); }
void TsReqClrAppFlag(SkText name) { request("ClrAppFlag", "SetAppFlag", name); }
void TsReqSetAppState(SkText name) { request("SetAppState", "ClrAppState", name); }
void TsReqClrAppState(SkText name) { request("ClrAppState", "SetAppState", name); }

}  // namespace kestra
