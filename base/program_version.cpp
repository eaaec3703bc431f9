// The program's own version record.
#include "base/program_version.hpp"

#include "base/registry.hpp"

namespace kestra {

void PRGVER(std::string& name, std::string& description, std::string& version, std::string& compilerTag,
            std::string& remark, std::string& date) {
  // The date keeps its leading blank: it is printed as stored.
  static constexpr VRSREC kRecord{
      "KESTRA", "General Purpose Probabilistic Analysis Program", "5.1-01", " ", " ", " 8-NOV-2010"};
  VrsWrite(kRecord, name, description, version, compilerTag, remark, date);
}

}  // namespace kestra
