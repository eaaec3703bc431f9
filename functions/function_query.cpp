// The dispatcher of the function query call and the plug-in hand-over.
#include "functions/function_query.hpp"

#include <algorithm>
#include <array>

#include "base/text/blank_text.hpp"
#include "functions/function_option_buffer.hpp"
#include "functions/sublibraries/distribution_library.hpp"
#include "functions/sublibraries/math_library.hpp"
#include "functions/sublibraries/misc_library.hpp"
#include "functions/sublibraries/problogical_library.hpp"
#include "functions/sublibraries/special_library.hpp"

namespace kestra {
namespace {

EvaldlEntry g_evaldl = nullptr;

// A plug-in is foreign code bound by name: it may be a subroutine of another
// language or a C function that returns an int nobody reads, and it may not
// declare the three text lengths the call passes after its 23 positions. The
// call is made as the calling convention allows, so Clang's check that a
// callee's type matches the pointer's is off where the plug-in is called.
#if defined(__clang__)
#define KESTRA_FOREIGN_CALL __attribute__((no_sanitize("function")))
#else
#define KESTRA_FOREIGN_CALL
#endif

// The three texts of a plug-in call: 80 characters, each followed by a zero
// byte, because the plug-in measures a text up to that byte.
constexpr int kFieldWidth = 80;
struct PluginFields {
  std::array<char, kFieldWidth + 1> code{};
  std::array<char, kFieldWidth + 1> input{};
  std::array<char, kFieldWidth + 1> text{};
};
PluginFields g_fields;

void fill(std::array<char, kFieldWidth + 1>& field, std::string_view text) {
  field.fill(' ');
  std::copy_n(text.begin(), std::min<std::size_t>(text.size(), kFieldWidth), field.begin());
  field[kFieldWidth] = '\0';
}

// Hands the pending function options over to the plug-in: the count and the
// name, then each option. Nothing is sent when no option is pending.
KESTRA_FOREIGN_CALL void EVFOPHAND() {
  const FUNOPTBUF& buf = funOptBuf();
  if (buf.count <= 0 || g_evaldl == nullptr) return;
  int zero = 0;
  int one = 1;
  std::array<int, 1> list{1};
  std::array<double, 1> inc{1.0};
  std::array<double, 1> value{0.0};
  std::array<double, 1> d{0.0};
  std::array<int, 1> flag{0};
  double arg = 0.0;
  fill(g_fields.code, "PUTNUMNAM");
  fill(g_fields.input, buf.name);
  fill(g_fields.text, "");
  int count = std::min(buf.count, kMaxFunctionOptions);
  int ians = 0;
  g_evaldl(g_fields.code.data(), &count, &zero, g_fields.input.data(), &one, list.data(), &zero, &arg, &one,
           list.data(), inc.data(), &one, list.data(), inc.data(), &one, list.data(), inc.data(), &ians,
           g_fields.text.data(), value.data(), d.data(), d.data(), flag.data(), kFieldWidth, kFieldWidth,
           kFieldWidth);
  for (int i = 1; i <= count; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);  // slots are 1-based at the interface
    fill(g_fields.code, "PUTOPTION");
    fill(g_fields.input, buf.text[k]);
    fill(g_fields.text, "");
    int number = i;
    int type = buf.type[k];
    ians = buf.ival[k];
    value[0] = buf.dval[k];
    g_evaldl(g_fields.code.data(), &number, &type, g_fields.input.data(), &one, list.data(), &zero, &arg,
             &one, list.data(), inc.data(), &one, list.data(), inc.data(), &one, list.data(), inc.data(),
             &ians, g_fields.text.data(), value.data(), d.data(), d.data(), flag.data(), kFieldWidth,
             kFieldWidth, kFieldWidth);
  }
}

}  // namespace

void putAnswerText(std::string& out, std::string_view text) {
  const std::size_t width = out.size();
  out.assign(text.substr(0, std::min(width, text.size())));
  out.resize(width, ' ');
}

void illegalFunctionNumber(std::string_view routine, int number, FUNCANSWER& a) {
  std::string n = std::to_string(number);
  if (n.size() < 12) n.insert(0, 12 - n.size(), ' ');
  putAnswerText(a.text, std::string(routine) + " called with illegal function number: " + n);
  if (!a.flags.empty()) a.flags[0] = 1;
}

void FUNLIBBIND(EvaldlEntry entry) { g_evaldl = entry; }
EvaldlEntry FUNLIBBOUND() { return g_evaldl; }

KESTRA_FOREIGN_CALL void callEvaldl(const FUNCQUERY& q, int sublib, FUNCANSWER& a) {
  if (g_evaldl == nullptr) {
    putAnswerText(a.text, "The plug-in function library evaldl is not loaded");
    if (!a.flags.empty()) a.flags[0] = 1;
    return;
  }
  fill(g_fields.code, trimBlanks(q.code));
  fill(g_fields.input, q.input);
  fill(g_fields.text, trimBlanks(a.text));
  // The plug-in reads the input positions only; the C interface has no const.
  int funcno = q.funcno;
  int ncoord = static_cast<int>(q.coords.size());
  int narg = static_cast<int>(q.args.size());
  int n1 = static_cast<int>(q.list1.size());
  int n2 = static_cast<int>(q.list2.size());
  int n3 = static_cast<int>(q.list3.size());
  std::array<int, 1> dummyInt{1};
  std::array<double, 1> dummyDbl{0.0};
  auto ip = [&](std::span<const int> s) { return s.empty() ? dummyInt.data() : const_cast<int*>(s.data()); };
  auto dp = [&](std::span<const double> s) {
    return s.empty() ? dummyDbl.data() : const_cast<double*>(s.data());
  };
  auto op = [&](std::span<double> s) { return s.empty() ? dummyDbl.data() : s.data(); };
  std::array<int, 1> dummyFlag{0};
  int* flags = a.flags.empty() ? dummyFlag.data() : a.flags.data();
  g_evaldl(g_fields.code.data(), &sublib, &funcno, g_fields.input.data(), &ncoord, ip(q.coords), &narg,
           dp(q.args), &n1, ip(q.list1), dp(q.inc1), &n2, ip(q.list2), dp(q.inc2), &n3, ip(q.list3),
           dp(q.inc3), &a.ians, g_fields.text.data(), op(a.values), op(a.d1), op(a.d2), flags, kFieldWidth,
           kFieldWidth, kFieldWidth);
  g_fields.text[kFieldWidth] = '\0';
  putAnswerText(a.text, std::string_view(g_fields.text.data(), kFieldWidth));
}

void FUNLIBDSP(const FUNCQUERY& q, FUNCANSWER& a) {
  if (!a.flags.empty()) a.flags[0] = 0;
  if (trimBlanks(q.code) == "NSUBLIB") {
    callEvaldl(q, q.sublib, a);
    if (!a.flags.empty() && a.flags[0] == 0) a.ians += SUBL_BUILTIN_COUNT;
    return;
  }
  switch (q.sublib) {
    case SUBL_MATH:
      MATHLB(q, a);
      return;
    case SUBL_MISC:
      MISCLB(q, a);
      return;
    case SUBL_SPECIAL:
      SPECLB(q, a);
      return;
    case SUBL_PROBLOGICAL:
      PBLGLB(q, a);
      return;
    case SUBL_DISTRIBUTION:
      DISTLB(q, a);
      return;
    default:
      EVFOPHAND();
      callEvaldl(q, q.sublib - SUBL_BUILTIN_COUNT, a);
      return;
  }
}

}  // namespace kestra

namespace kestra {

int FUNLIBASK(std::string_view code, int sublib, int funcno, int k, int j, int& ians, std::string& text) {
  const int list[2] = {k, j};
  const double inc[2] = {1.0, 1.0};
  const int coord[1] = {1};
  int flag[1] = {0};
  FUNCQUERY q = oneListQuery(code, sublib, funcno);
  q.coords = coord;
  q.list1 = list;
  q.inc1 = inc;
  FUNCANSWER a;
  a.ians = ians;
  a.text = text;
  if (a.text.size() != 80) a.text.resize(80, ' ');
  a.flags = flag;
  FUNLIBDSP(q, a);
  ians = a.ians;
  text = std::move(a.text);
  return flag[0];
}

}  // namespace kestra
