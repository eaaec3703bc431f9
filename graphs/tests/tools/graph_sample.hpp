// The cases of the graph library's sample program: each case is a function
// that draws one graph into the open picture, registered under its name by a
// static registrar object in its own file of samples/.
#pragma once

#include <string_view>

namespace kestra::graphsample {

using DrawCase = void (*)();

// Registers a case under its name; the program draws it with --case NAME.
struct GraphSample {
  GraphSample(std::string_view name, std::string_view description, DrawCase draw);
};

}  // namespace kestra::graphsample
