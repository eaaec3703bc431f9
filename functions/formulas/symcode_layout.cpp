// Packing and reading of the stored compiled formula.
#include "functions/formulas/symcode_layout.hpp"

#include <algorithm>

#include "base/text/blank_text.hpp"

namespace kestra {
namespace {

// A run of N items of WIDTH from 1-based position FIRST lies inside SIZE.
bool inside(long long first, long long n, long long width, std::size_t size) {
  if (n < 0 || width < 0) return false;
  // An empty run fits wherever it is said to start, so its position is not checked.
  if (n == 0) return true;
  // Computed in long long so that a large stored count cannot overflow int. Two items of 5 from
  // position 20 end at 29, so they fit a size of 29 but not 28.
  return first >= 1 && first - 1 + n * width <= static_cast<long long>(size);
}

}  // namespace

// Builds TSYM first, noting each area's start just before appending it, then derives the ISYM
// positions from the counts and appends the areas in that same order. All positions count from 1.
void SYMCODEPACK(const SYMCODE& code, const std::vector<std::string>& lines, int linlen,
                 std::vector<int>& ISYM, std::string& TSYM, std::vector<double>& DSYM) {
  const int nlines = static_cast<int>(lines.size());
  const int ntok = code.ntok();
  const int ncode = code.ncode();
  const int nopref = static_cast<int>(code.oprefs.size());
  const int nint = static_cast<int>(code.intinf.size());
  const int ntxt = static_cast<int>(code.txtinf.size());
  TSYM.clear();
  for (const std::string& l : lines) {
    std::string line = l.substr(0, std::min<std::size_t>(l.size(), static_cast<std::size_t>(linlen)));
    // The fixed length lets symcodeLines find a line by multiplication instead of by a separator.
    line.resize(static_cast<std::size_t>(linlen), ' ');
    TSYM += line;
  }
  // Two lines of 80 characters put the classes at 161; three tokens of 5 characters then put the
  // option texts at 176.
  const int classes = static_cast<int>(TSYM.size()) + 1;
  for (const std::string& c : code.cls) {
    std::string cls = c.substr(0, std::min<std::size_t>(c.size(), 5));
    cls.resize(5, ' ');
    TSYM += cls;
  }
  const int texts = static_cast<int>(TSYM.size()) + 1;
  TSYM += code.txtinf;
  const int words = kSymcodeHeader + 1;
  // With 3 tokens, 2 code items and 4 references, the words start at 20, the items at 35, the
  // references at 43 and the option integers at 47.
  const int items = words + kTokenWords * ntok;
  const int refs = items + kCodeWords * ncode;
  const int ints = refs + nopref;
  ISYM = {nlines,
          1,
          linlen,
          code.nnum,
          ntok,
          classes,
          words,
          kTokenWords,
          5,
          ntxt,
          texts,
          ncode,
          kCodeWords,
          items,
          nopref,
          refs,
          static_cast<int>(code.dsym.size()),
          nint,
          nint > 0 ? ints : 0};
  // The order of these inserts must match the positions computed above, or the header points into
  // the wrong area.
  ISYM.insert(ISYM.end(), code.tokens.begin(), code.tokens.end());
  ISYM.insert(ISYM.end(), code.code.begin(), code.code.end());
  ISYM.insert(ISYM.end(), code.oprefs.begin(), code.oprefs.end());
  ISYM.insert(ISYM.end(), code.intinf.begin(), code.intinf.end());
  DSYM = code.dsym;
}

// Checks the whole header before copying anything. The contents are checked only after copying, so
// a false result can leave code filled and it must not be used.
bool PDGESYMCOD(bool basic, int narg, const std::vector<int>& ISYM, std::string_view TSYM,
                const std::vector<double>& DSYM, SYMCODE& code) {
  if (ISYM.size() < static_cast<std::size_t>(kSymcodeHeader)) return false;
  auto h = [&](int w) { return ISYM[static_cast<std::size_t>(w - 1)]; };
  const int nnum = h(4), ntok = h(5), ntxt = h(10), ncode = h(12), nopref = h(15), ndbl = h(17), nint = h(18);
  // The strides used below are constants, so a record with other item sizes is refused.
  if (h(8) != kTokenWords || h(9) != 5 || h(13) != kCodeWords) return false;
  // The starts of the option integers and texts are tested only when there are some, because the
  // first is stored as 0 when there are none.
  if (!inside(h(7), ntok, kTokenWords, ISYM.size()) || !inside(h(14), ncode, kCodeWords, ISYM.size()) ||
      !inside(h(16), nopref, 1, ISYM.size()) || (nint > 0 && !inside(h(19), nint, 1, ISYM.size())) ||
      !inside(h(6), ntok, 5, TSYM.size()) || (ntxt > 0 && !inside(h(11), ntxt, 1, TSYM.size())) || ndbl < 0 ||
      static_cast<std::size_t>(ndbl) > DSYM.size() || nnum < 0 || nnum > ndbl || narg < 0 || nint < 0) {
    return false;
  }
  code.narg = narg;
  code.nnum = nnum;
  // Only narg and nnum have been set here; the vectors keep what they held.
  if (basic) return true;
  auto slice = [&](int first, int n, std::vector<int>& out) {
    out.assign(ISYM.begin() + (first - 1), ISYM.begin() + (first - 1) + n);
  };
  slice(h(7), kTokenWords * ntok, code.tokens);
  slice(h(14), kCodeWords * ncode, code.code);
  slice(h(16), nopref, code.oprefs);
  if (nint > 0) {
    slice(h(19), nint, code.intinf);
  } else {
    code.intinf.clear();
  }
  code.cls.resize(static_cast<std::size_t>(ntok));
  for (int k = 0; k < ntok; ++k) {
    code.cls[static_cast<std::size_t>(k)].assign(TSYM.substr(static_cast<std::size_t>(h(6) - 1 + 5 * k), 5));
  }
  code.txtinf.assign(ntxt > 0
                         ? TSYM.substr(static_cast<std::size_t>(h(11) - 1), static_cast<std::size_t>(ntxt))
                         : std::string_view());
  code.dsym.assign(DSYM.begin(), DSYM.begin() + ndbl);
  // Every slot that a code item or reference names must exist, and each
  // item's operands must lie in the reference list.
  const int nslots = code.nslots();
  for (int n = 0; n < ncode; ++n) {
    const int* item = &code.code[static_cast<std::size_t>(kCodeWords * n)];
    // An item holds a token number, an operand count, the first operand's position in oprefs and a
    // slot number, all numbered from 1 except the count, which may be 0.
    if (item[0] < 1 || item[0] > ntok || item[1] < 0 || !inside(item[2], item[1], 1, code.oprefs.size()) ||
        item[3] < 1 || item[3] > nslots) {
      return false;
    }
  }
  for (const int r : code.oprefs) {
    if (r < 1 || r > nslots) return false;
  }
  return true;
}

bool symcodeLines(const std::vector<int>& ISYM, std::string_view TSYM, std::vector<std::string>& lines) {
  if (ISYM.size() < static_cast<std::size_t>(kSymcodeHeader)) return false;
  const int n = ISYM[0];
  const int first = ISYM[1];
  const int linlen = ISYM[2];
  // Refuses a negative count or length too, so the substr below cannot start past the end.
  if (!inside(first, n, linlen, TSYM.size())) return false;
  lines.clear();
  for (int i = 0; i < n; ++i) {
    lines.emplace_back(trimBlanks(
        TSYM.substr(static_cast<std::size_t>(first - 1 + i * linlen), static_cast<std::size_t>(linlen))));
  }
  return true;
}

}  // namespace kestra
