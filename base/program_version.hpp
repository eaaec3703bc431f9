// The program's own version record, registered first so that the registry
// knows it as "VERSION_0".
#pragma once

#include <string>

namespace kestra {

// Fills the six fields of the program's version record, each blank-padded or
// cut to the size the caller gave it.
void PRGVER(std::string& name, std::string& description, std::string& version, std::string& compilerTag,
            std::string& remark, std::string& date);

}  // namespace kestra
