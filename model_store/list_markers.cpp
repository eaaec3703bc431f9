// The markers and copies of the dialogs' name lists, for one opening of a model.
#include "model_store/list_markers.hpp"

#include <functional>
#include <map>

#include "base/text/blank_text.hpp"
#include "model_store/field_handles.hpp"

namespace kestra {
namespace {

// Keeps a marker and a copy of entries per list id in one shared object. Access goes through
// lists(), which empties both maps once the handle generation has changed. Markers and copies are
// set independently, so keeping a copy does not mark it current.
struct OpeningLists {
  long long generation = -1;
  std::map<std::string, int, std::less<>> markers;
  std::map<std::string, std::vector<std::string>, std::less<>> copies;
};
OpeningLists g_lists;

OpeningLists& lists() {
  if (g_lists.generation != pdHandleGeneration()) {
    g_lists = OpeningLists{};
    g_lists.generation = pdHandleGeneration();
  }
  return g_lists;
}

// Ids that agree in their first 12 characters share one entry.
std::string idOf(std::string_view LISTID) { return std::string(trimBlanks(LISTID).substr(0, 12)); }

}  // namespace

int pdListMarker(std::string_view LISTID) {
  const OpeningLists& l = lists();
  const auto found = l.markers.find(idOf(LISTID));
  return found == l.markers.end() ? 0 : found->second;
}

void pdSetListMarker(std::string_view LISTID, int VALUE) { lists().markers[idOf(LISTID)] = VALUE; }

// The pointer leads into the shared map: a later pdKeepListCopy for this id changes its contents,
// and a new generation ends it.
const std::vector<std::string>* pdListCopy(std::string_view LISTID) {
  const OpeningLists& l = lists();
  const auto found = l.copies.find(idOf(LISTID));
  return found == l.copies.end() ? nullptr : &found->second;
}

void pdKeepListCopy(std::string_view LISTID, const std::vector<std::string>& entries) {
  lists().copies[idOf(LISTID)] = entries;
}

}  // namespace kestra
