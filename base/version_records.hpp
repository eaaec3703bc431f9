// The version records of the libraries of the base services, the numerical
// library and the database. The program's start-up registers each routine with
// REGVRS; the module information display and the identification text read
// them back with GETVRS. Each routine writes its six fields blank-filled or
// cut to the sizes of the caller's texts.
#pragma once

#include <string>

namespace kestra {

#define KESTRA_VERSION_ROUTINE(NAME)                                                                     \
  void NAME(std::string& name, std::string& description, std::string& version, std::string& compilerTag, \
            std::string& remark, std::string& date)

KESTRA_VERSION_ROUTINE(VRDBAUX);
KESTRA_VERSION_ROUTINE(VRTABLOX);
KESTRA_VERSION_ROUTINE(VRTABLOS);
KESTRA_VERSION_ROUTINE(VRDS);
KESTRA_VERSION_ROUTINE(VRFEBASE);
KESTRA_VERSION_ROUTINE(VRALERTS);
KESTRA_VERSION_ROUTINE(VRHEAPKT);
KESTRA_VERSION_ROUTINE(VRUTILKT);
KESTRA_VERSION_ROUTINE(VRNUMPAK);
KESTRA_VERSION_ROUTINE(VRSOLVA);
KESTRA_VERSION_ROUTINE(VRSTRKIT);
KESTRA_VERSION_ROUTINE(VRINVOKR);

#undef KESTRA_VERSION_ROUTINE

}  // namespace kestra
