// The markers and copies of the dialogs' name lists, for one opening of a
// model. A marker 1 says that the list's copy is current; 0 (also for a list
// never built) that the next request builds the list anew. They live in
// memory only, never in the model file: filling a list only looks at the
// model, so a run that changes nothing writes nothing and needs no free space,
// whatever an earlier run left in the file. Opening a model (a new handle
// generation) starts with every list to be built.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestra {

int pdListMarker(std::string_view LISTID);
void pdSetListMarker(std::string_view LISTID, int VALUE);

// The copy kept of a list (null when none was kept in this opening).
const std::vector<std::string>* pdListCopy(std::string_view LISTID);
void pdKeepListCopy(std::string_view LISTID, const std::vector<std::string>& entries);

}  // namespace kestra
