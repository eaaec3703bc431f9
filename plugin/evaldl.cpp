// The entry of evaldl, its dispatcher and the option store.
#include "plugin/evaldl.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/text/blank_text.hpp"

namespace evaldl {
namespace {

// Option i sits at index i - 1 of the four arrays, which have to be written together. Places past
// count can still hold options of an earlier hand-over; OPTGET hides them by testing count.
struct OptionStore {
  int count = 0;
  std::string name = std::string(12, ' ');
  std::array<int, kStoreSize> type{};
  std::array<int, kStoreSize> ival{};
  std::array<double, kStoreSize> dval{};
  std::array<std::string, kStoreSize> text{};
};
OptionStore g_store;

// The compiler tag the entry checks: the caller's text conventions
// (blank-padded fields ending with a zero byte) are this library's.
void LIBTAG(char* text, int length) {
  std::memset(text, ' ', static_cast<std::size_t>(length));
  std::memcpy(text, "F77", std::min(3, length));
}

void dispatch(const Query& q) {
  q.flags[0] = 0;
  if (q.code == "NSUBLIB") {
    *q.ians = 3;
    return;
  }
  // Tested before the switch because sublib carries an option count or an option number here: a
  // PUTOPTION for option 2 would otherwise be routed to VERILB.
  if (q.code == "PUTNUMNAM" || q.code == "PUTOPTION") {
    OPTPUT(q);
    return;
  }
  switch (*q.sublib) {
    case 1:
      EXAMLB(q);
      return;
    case 2:
      VERILB(q);
      return;
    case 3:
      PILESS(q);
      return;
    default:
      illegalNumber(q, "EVALDL", "sublibrary", *q.sublib);
  }
}

}  // namespace

// A longer text is cut at ltext and a shorter one is followed by blanks: "DUMMY" in a field of 80
// leaves 75 of them. The zero byte behind the field is not touched, and a second answer replaces
// the first completely.
void answer(const Query& q, std::string_view text) {
  if (q.ltext <= 0) return;
  std::memset(q.text, ' ', static_cast<std::size_t>(q.ltext));
  std::memcpy(q.text, text.data(), std::min<std::size_t>(text.size(), static_cast<std::size_t>(q.ltext)));
}

void illegalNumber(const Query& q, std::string_view routine, std::string_view what, int n) {
  std::string number = std::to_string(n);
  if (number.size() < 12) number.insert(0, 12 - number.size(), ' ');
  answer(q, std::string(routine) + " called with illegal " + std::string(what) + " number: " + number);
  q.flags[0] = 1;
}

void OPTPUT(const Query& q) {
  // Changes just the count and the name; options stored before stay in their places. A count of
  // 5000 is kept as 100 and -3 as 0.
  if (q.code == "PUTNUMNAM") {
    // More options than the store holds keep the count of those it holds.
    g_store.count = std::clamp(*q.sublib, 0, kStoreSize);
    g_store.name = std::string(q.input.substr(0, std::min<std::size_t>(12, q.input.size())));
    g_store.name.resize(12, ' ');
    return;
  }
  const int i = *q.sublib;
  // The bound is the store size and not count, so options can be handed over before or after
  // PUTNUMNAM.
  if (i < 1 || i > kStoreSize) return;  // beyond the store: not kept
  const auto k = static_cast<std::size_t>(i - 1);
  g_store.type[k] = *q.funcno;
  g_store.ival[k] = *q.ians;
  g_store.dval[k] = q.values[0];
  g_store.text[k] = std::string(q.input.substr(0, std::min<std::size_t>(80, q.input.size())));
  g_store.text[k].resize(80, ' ');
}

void OPTGET(int i, int& type, int& ival, double& dval, std::string& text, int& error) {
  if (i < 1 || i > g_store.count) {
    error = 1;
    return;
  }
  error = 0;
  const auto k = static_cast<std::size_t>(i - 1);
  // A stored type of 3 is answered as 1, while 0 and negative types pass unchanged.
  type = std::min(g_store.type[k], 1);
  ival = g_store.ival[k];
  dval = g_store.dval[k];
  text = g_store.text[k];
}

void OptionStoreReset() { g_store = OptionStore{}; }

}  // namespace evaldl

extern "C" __attribute__((visibility("default"))) int EVALDL(
    char* code, int* sublib, int* funcno, char* input, int* ncoord, int* coords, int* narg, double* args,
    int* n1, int* list1, double* /*inc1*/, int* n2, int* list2, double* /*inc2*/, int* n3, int* list3,
    double* /*inc3*/, int* ians, char* text, double* values, double* d1, double* d2, int* flags) {
  std::array<char, 81> tag{};
  evaldl::LIBTAG(tag.data(), 80);
  tag[80] = '\0';
  if (std::strncmp(tag.data(), "F77", 3) != 0) {
    flags[0] = 1;
    return 0;
  }
  // The code counts with its first 20 characters.
  std::array<char, 21> cut{};
  // strncpy writes no zero byte when code has 20 or more characters, so the next line sets it for
  // the strlen below.
  std::strncpy(cut.data(), code, 20);
  cut[20] = '\0';
  evaldl::Query q;
  q.code = kestra::trimBlanks(std::string_view(cut.data(), std::strlen(cut.data())));
  q.sublib = sublib;
  q.funcno = funcno;
  q.input = std::string_view(input, std::strlen(input));
  q.ncoord = *ncoord;
  q.coords = coords;
  q.narg = *narg;
  q.args = args;
  q.n1 = *n1;
  q.list1 = list1;
  q.n2 = *n2;
  q.list2 = list2;
  q.n3 = *n3;
  q.list3 = list3;
  q.ians = ians;
  q.text = text;
  // The output length is measured, so text has to arrive filled, such as 80 blanks and a zero
  // byte; an empty text gives 0 and answer then writes nothing.
  q.ltext = static_cast<int>(std::strlen(text));
  q.values = values;
  q.d1 = d1;
  q.d2 = d2;
  q.flags = flags;
  evaldl::dispatch(q);
  return 0;
}
