// The version records of the libraries of the base services, the numerical
// library and the database.
#include "base/version_records.hpp"

#include "base/registry.hpp"

namespace kestra {

namespace {
// "blank" fields are written from a one-blank constant, so they read back as
// all blanks at any width.
constexpr std::string_view BLANK = " ";
constexpr std::string_view RELEASE_DATE = " 8-NOV-2010";
// The compiler tag of the finite-element library: nine characters.
constexpr std::string_view FEBASE_COMPILER = "GNU C++20";
}  // namespace

#define KESTRA_VERSION_RECORD(NAME, P, S, V, I)                                                          \
  void NAME(std::string& name, std::string& description, std::string& version, std::string& compilerTag, \
            std::string& remark, std::string& date) {                                                    \
    VrsWrite(VRSREC{P, S, V, I, BLANK, RELEASE_DATE}, name, description, version, compilerTag, remark,   \
             date);                                                                                      \
  }

KESTRA_VERSION_RECORD(VRDBAUX, "DBAUX", "DS Auxiliary library", "1.5-05", BLANK)
KESTRA_VERSION_RECORD(VRTABLOX, "TABLOX", "KORVA Extended Print Module", "5.5-05", BLANK)
KESTRA_VERSION_RECORD(VRTABLOS, "TABLOS", "KORVA low-level print module", "5.3-04", BLANK)
KESTRA_VERSION_RECORD(VRDS, "DS", BLANK, "6.5-09", BLANK)
KESTRA_VERSION_RECORD(VRFEBASE, "FEBASE", "General Finite Element Library", "8.4-02", FEBASE_COMPILER)
KESTRA_VERSION_RECORD(VRALERTS, "ALERTS", "Message and simple error handling", "6.1-07", BLANK)
KESTRA_VERSION_RECORD(VRHEAPKT, "HEAPKT", BLANK, "2.1-04", BLANK)
KESTRA_VERSION_RECORD(VRUTILKT, "UTILKT", "Utility module", "8.2-02", BLANK)
KESTRA_VERSION_RECORD(VRNUMPAK, "NUMPAK", "QVXS Mathematical Library", "5.3-10", BLANK)
KESTRA_VERSION_RECORD(VRSOLVA, "SOLVA", BLANK, "5.4-06", BLANK)
KESTRA_VERSION_RECORD(VRSTRKIT, "STRKIT", "Text handling routines", "2.5-02", BLANK)
KESTRA_VERSION_RECORD(VRINVOKR, "INVOKR", BLANK, "1.3-04", BLANK)

#undef KESTRA_VERSION_RECORD

}  // namespace kestra
