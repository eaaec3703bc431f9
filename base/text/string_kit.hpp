// String kit: the routines for zero-terminated texts used by every module that
// works on that side of the two text conventions (user-interface environment,
// key/value buffer, parent-process link, command-line parser, registry).
//
// It copies, joins, trims and converts texts, quotes and unquotes them, keeps
// arrays of texts and doubly linked lists of texts, matches texts against
// wildcard patterns ("*" any run, "&" exactly one character) and abbreviated
// keywords, sorts in "natural" order and converts between texts and numbers.
//
// How the zero-terminated side looks in C++:
// - A text argument that may be missing is an `SkText`; it accepts a C string
//   (a null pointer is a missing text), std::string, std::string_view, a
//   `std::optional<std::string>` or nullptr/std::nullopt. A text ends at its
//   first zero character, as a zero-terminated text does.
// - A new text that the caller owns is returned by value:
//   `std::optional<std::string>` where the routine can answer "none",
//   std::string where it always gives a text.
// - A text variable whose address is passed is a `std::optional<std::string>&`.
// - An array of texts is a std::vector<std::string> (an empty entry is the
//   empty text); routines that read one take a std::span whose size is the
//   count. Flags come back in a std::vector<int> resized to the count.
// - List nodes are allocated by the kit and freed by `SkNodeFree` and
//   `SkListFree`; `SkListPtr` holds a whole list and frees it when it goes.
// - Out of memory surfaces as std::bad_alloc, as for every container of the
//   program, instead of a "none" result.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestra {

// A zero-terminated text that may be missing ("none"). It only views the
// caller's characters, so it must not outlive them.
class SkText {
 public:
  constexpr SkText() noexcept = default;
  constexpr SkText(std::nullptr_t) noexcept {}
  constexpr SkText(std::nullopt_t) noexcept {}
  SkText(const char* text) noexcept;
  // Made at almost every call of the kit and the buffer: inline, and the
  // search for a zero character is the library's.
  SkText(const std::string& text) noexcept : present_(true), view_(upToZero(text)) {}
  SkText(std::string_view text) noexcept : present_(true), view_(upToZero(text)) {}
  SkText(const std::optional<std::string>& text) noexcept
      : present_(text.has_value()), view_(text ? upToZero(*text) : std::string_view()) {}

  bool has_value() const noexcept { return present_; }
  explicit operator bool() const noexcept { return present_; }
  // The characters up to the first zero; empty for a missing text.
  std::string_view view() const noexcept { return view_; }
  std::size_t size() const noexcept { return view_.size(); }

 private:
  static std::string_view upToZero(std::string_view text) noexcept {
    if (text.empty()) return text;
    const void* zero = std::memchr(text.data(), 0, text.size());
    if (zero == nullptr) return text;
    return {text.data(), static_cast<std::size_t>(static_cast<const char*>(zero) - text.data())};
  }

  bool present_ = false;
  std::string_view view_;
};

// ---- Basic texts ---------------------------------------------------------

int SkLen(SkText text);
std::optional<std::string> SkDup(SkText text);
std::optional<std::string> SkDupN(SkText text, int n);
int SkIsBlank(SkText text);
int SkIsEmpty(SkText text);
std::optional<std::string> SkConcat(SkText first, SkText second);
void SkAppend(std::optional<std::string>& variable, SkText text);
void SkFree(std::optional<std::string>& variable);
void SkReplace(std::optional<std::string>& variable, std::optional<std::string> newText);
std::optional<std::string> SkTrimDup(SkText text);
void SkSetCase(std::optional<std::string>& variable, char letter);
std::optional<std::string> SkUpperDup(SkText text);
std::optional<std::string> SkLowerDup(SkText text);

// ---- Quoting -------------------------------------------------------------

// `position` is 0-based; it moves past the closing quote on success.
std::optional<std::string> SkQuotedToken(SkText text, char quote, int& position);
std::optional<std::string> SkQuote(SkText text, char quote);
std::optional<std::string> SkQuoteIfBlank(SkText text, char quote);

// ---- Arrays of texts -----------------------------------------------------

std::vector<std::string> SkPtrArrayNew(int n);
void SkStrArrayFree(std::vector<std::string>& array);
std::vector<std::string> SkStrArrayDup(std::span<const std::string> array);
int SkStrArrayMaxLen(std::span<const std::string> array);
// The field count n is widths.size(); a negative width or gap counts as 0.
std::vector<std::string> SkSplitFixed(SkText text, std::span<const int> widths, int gap);
// The column count n is widths.size(); columns without a text stay blank. A
// text longer than its column runs on into the next one; the line grows when a
// text runs past its end, so no text is ever cut.
std::string SkJoinFixed(std::span<const std::string> texts, std::span<const int> widths, int gap);

// ---- Comparison and matching ---------------------------------------------

int SkEqual(SkText a, SkText b);
int SkEqualN(SkText a, SkText b, int n);
int SkEqualNoCase(SkText a, SkText b);
int SkEqualNoCaseN(SkText a, SkText b, int n);
int SkFind(SkText part, SkText text);
int SkFindNoCase(SkText part, SkText text);
int SkCompareNatural(SkText a, SkText b);
int SkHasWildcard(SkText text);
int SkWildMatch(SkText pattern, SkText text, int caseFlag);
int SkAbbrevMatch(SkText keyword, SkText text);
int SkNameMatch(SkText name, SkText pattern);

// ---- Lists of texts ------------------------------------------------------

// A node of a doubly linked text list; the node owns its text.
struct SkNode {
  SkNode* next = nullptr;
  SkNode* previous = nullptr;
  std::optional<std::string> text;
};

SkNode* SkNodeNew();
SkNode* SkNodeNewText(SkText text);
void SkNodeFree(SkNode* node);
SkNode* SkListFirst(SkNode* node);
SkNode* SkListLast(SkNode* node);
SkNode* SkListFind(SkNode* node, SkText text, int exact);
SkNode* SkListFindSub(SkNode* node, SkText part, int exact, int& position);
SkNode* SkListInsertAfter(SkNode* node, SkText text);
SkNode* SkListInsertBefore(SkNode* node, SkText text);
SkNode* SkListAddUnique(SkNode* head, SkText text, int exact, int& added);
SkNode* SkListRemove(SkNode* head, SkText text, int exact, int& removed);
// The node's own text (owned by the list), or nullptr past the end or when
// the node holds no text.
const std::string* SkListTextAt(const SkNode* node, int n);
int SkListCount(const SkNode* node);
SkNode* SkListCopy(const SkNode* node);
void SkListFree(SkNode* node);
// Nodes without a text give empty entries.
std::vector<std::string> SkListToArray(const SkNode* node);
int SkListAbbrevIndex(const SkNode* node, SkText text);
int SkListWildFlags(SkText pattern, const SkNode* node, std::vector<int>& flags, int caseFlag);

// Owns a whole list through any of its nodes; frees it from its first node.
struct SkListDeleter {
  void operator()(SkNode* node) const { SkListFree(SkListFirst(node)); }
};
using SkListPtr = std::unique_ptr<SkNode, SkListDeleter>;

// ---- Arrays --------------------------------------------------------------

int SkArrayIndex(SkText text, std::span<const std::string> array);
int SkArrayIndexNoCase(SkText text, std::span<const std::string> array);
int SkArrayWildFlags(SkText pattern, std::span<const std::string> array, std::vector<int>& flags,
                     int caseFlag);
int SkArrayAbbrevIndex(std::span<const std::string> array, SkText text);
int SkArrayRealFlags(SkText text, std::span<const std::string> array, std::vector<int>& flags);
int SkArrayDblFlags(SkText text, std::span<const std::string> array, std::vector<int>& flags);
void SkSortNatural(std::span<std::string> array);

// ---- Numbers -------------------------------------------------------------

int SkToDouble(SkText text, double& value);
int SkToInt(SkText text, int& value);
int SkToFloat(SkText text, float& value);
std::string SkIntToText(int value);
std::string SkFloatToText(float value);
std::string SkDoubleToText(double value);
// A format holds one floating-point conversion (flags, width and precision of
// at most three digits each, conversion e, E, f, F, g, G, a or A) among plain
// characters and "%%". None, or a format of any other shape, restores the
// default.
void SkSetFloatFormat(SkText format);
void SkSetDoubleFormat(SkText format);
std::optional<std::string> SkTidyNumber(SkText text);

}  // namespace kestra
