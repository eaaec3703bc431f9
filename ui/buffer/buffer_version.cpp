// The version record of the key/value buffer module.
#include "base/registry.hpp"
#include "ui/buffer/key_value_buffer.hpp"

namespace kestra {

void VRSTAGEIO(std::string& name, std::string& description, std::string& version, std::string& compilerTag,
               std::string& remark, std::string& date) {
  VrsWrite(VRSREC{"STAGEIO", " ", "1.1-05", " ", " ", " 8-NOV-2010"}, name, description, version, compilerTag,
           remark, date);
}

}  // namespace kestra
