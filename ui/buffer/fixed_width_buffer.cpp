// The fixed-width interface of the key/value buffer: blank-padded fields in and
// out, positions from 1, truncation reports for fields that are too short.
#include "ui/buffer/fixed_width_buffer.hpp"

#include <algorithm>
#include <climits>
#include <optional>
#include <vector>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "base/registry.hpp"
#include "ui/buffer/buffer_files.hpp"
#include "ui/buffer/buffer_state.hpp"
#include "ui/buffer/key_value_buffer.hpp"

namespace kestra {

namespace {

// A field as a text (trailing blanks dropped, all blanks one blank); none
// after reporting -99 under the routine when memory is exhausted.
std::optional<std::string> fieldText(std::string_view field, std::string_view routine) {
  std::optional<std::string> text = IvkFToC(field);
  if (!text) {
    MSGPUT("CF77StrFromF77 failed");
    bfReport(routine, BF_NO_MEMORY);
  }
  return text;
}

}  // namespace

std::string_view BfFieldText(std::string_view field) {
  const std::string_view kept = trimBlanks(field);
  return kept.empty() ? field.substr(0, 1) : kept;
}

namespace {

// A position from 1 as an index from 0, without passing below INT_MIN.
int fromOne(int position) { return position > INT_MIN ? position - 1 : INT_MIN; }

// The room of a slice get: NMAX values (all when NMAX <= 0), never more than
// the caller's fields.
int sliceRoom(int nmax, std::size_t fields) {
  const int room = static_cast<int>(std::min<std::size_t>(fields, INT_MAX));
  return nmax > 0 ? std::min(nmax, room) : room;
}

// A text got into the caller's field; -4 under the routine when it was cut.
int textIntoField(std::string_view key, const std::optional<std::string>& text, int status,
                  std::string_view routine, std::string& field) {
  const int width = static_cast<int>(field.size());
  if (IvkCToF(text, width, field) == 0 || !text) return status;
  BfReportContext& r = stageIo().report;
  r.key = key;
  r.text = *text;
  r.number = width;
  return bfReport(routine, BF_TEXT_CUT);
}

}  // namespace

int BFSBUF(std::string_view name) {
  const std::optional<std::string> n = fieldText(name, "BFSBUF");
  if (!n) return BF_NO_MEMORY;
  return BfSelectBuffer(*n) != nullptr ? BF_OK : BF_NO_MEMORY;
}

int BFCBUF() {
  BfBufClear();
  return BF_OK;
}

int BFWBUF(int mode, std::string_view path) {
  std::optional<std::string> p;
  if (!trimBlanks(path).empty()) {
    p = fieldText(path, "BFWBUF");
    if (!p) return BF_NO_MEMORY;
  }
  if (mode == 0) return BfBufWrite(p);
  return BfBufDump(p, mode == 1 ? 0 : 1);
}

int BFPTXT(std::string_view key, std::string_view text) {
  const std::optional<std::string> k = fieldText(key, "BFPTXT");
  if (!k) return BF_NO_MEMORY;
  const std::optional<std::string> t = fieldText(text, "BFPTXT");
  if (!t) return BF_NO_MEMORY;
  return BfPutTxt(*k, *t);
}

// The gets of the XS routines take their key as a view of its field, and
// blank their text field once, as the text got (none after a failure) is
// written into it.
int BFGTXT(std::string_view key, std::string& text) {
  const std::string_view k = BfFieldText(key);
  std::optional<std::string> got;
  const int status = BfGetTxt(k, got);
  return textIntoField(k, got, status, "BFGTXT", text);
}

int BFPTVC(std::string_view key, std::span<const std::string> texts) {
  if (texts.empty()) return BF_OK;
  const std::string_view k = BfFieldText(key);
  std::vector<std::string> values;
  values.reserve(texts.size());
  for (const std::string& field : texts) {
    std::optional<std::string> t = IvkFToC(field);
    if (!t) {
      MSGPUT("CF77StrVecFromF77 failed conversion of " + std::to_string(texts.size()) + " texts");
      return bfReport("BFPTVC", BF_NO_MEMORY);
    }
    values.push_back(std::move(*t));
  }
  return BfPutTvc(k, values);
}

int BFGTVC(std::string_view key, int nmax, int istart, int& ngot, std::span<std::string> texts) {
  ngot = 0;
  const std::string_view k = BfFieldText(key);
  std::vector<std::string> got;
  const int status = BfGetTvc(k, sliceRoom(nmax, texts.size()), fromOne(istart), got);
  const std::size_t n = std::min(got.size(), texts.size());
  int cut = 0;
  for (std::size_t i = 0; i < n; ++i) cut += IvkCToF(got[i], static_cast<int>(texts[i].size()), texts[i]);
  ngot = static_cast<int>(n);
  if (cut == 0) return status;
  BfReportContext& r = stageIo().report;
  r.key = k;
  r.truncated = cut;
  r.number = static_cast<int>(texts.front().size());
  return bfReport("BFGTVC", BF_TEXTS_CUT);
}

int BFGTV1(std::string_view key, int index, std::string& text) {
  const std::string_view k = BfFieldText(key);
  std::optional<std::string> got;
  const int status = BfGetTv1(k, fromOne(index), got);
  return textIntoField(k, got, status, "BFGTV1", text);
}

int BFPINT(std::string_view key, int ival) {
  const std::optional<std::string> k = fieldText(key, "BFPINT");
  return k ? BfPutInt(*k, ival) : BF_NO_MEMORY;
}

int BFGINT(std::string_view key, int& ival) {
  ival = 0;
  const std::optional<std::string> k = fieldText(key, "BFGINT");
  return k ? BfGetInt(*k, ival) : BF_NO_MEMORY;
}

int BFPIVC(std::string_view key, std::span<const int> ivals) {
  const std::optional<std::string> k = fieldText(key, "BFPIVC");
  return k ? BfPutIvc(*k, ivals) : BF_NO_MEMORY;
}

int BFPREA(std::string_view key, float rval) {
  const std::optional<std::string> k = fieldText(key, "BFPREA");
  return k ? BfPutRea(*k, rval) : BF_NO_MEMORY;
}

int BFGREA(std::string_view key, float& rval) {
  rval = 0.0f;
  const std::optional<std::string> k = fieldText(key, "BFGREA");
  return k ? BfGetRea(*k, rval) : BF_NO_MEMORY;
}

int BFPDBL(std::string_view key, double dval) {
  const std::optional<std::string> k = fieldText(key, "BFPDBL");
  return k ? BfPutDbl(*k, dval) : BF_NO_MEMORY;
}

int BFGDBL(std::string_view key, double& dval) {
  dval = 0.0;
  const std::optional<std::string> k = fieldText(key, "BFGDBL");
  return k ? BfGetDbl(*k, dval) : BF_NO_MEMORY;
}

int BFPDVC(std::string_view key, std::span<const double> dvals) {
  const std::optional<std::string> k = fieldText(key, "BFPDVC");
  return k ? BfPutDvc(*k, dvals) : BF_NO_MEMORY;
}

int BFGDVC(std::string_view key, int nmax, int istart, int& ngot, std::span<double> dvals) {
  ngot = 0;
  const std::string_view k = BfFieldText(key);
  std::vector<double> got;
  const int status = BfGetDvc(k, sliceRoom(nmax, dvals.size()), fromOne(istart), got);
  const std::size_t n = std::min(got.size(), dvals.size());
  std::copy_n(got.begin(), n, dvals.begin());
  ngot = static_cast<int>(n);
  return status;
}

int BFGNVL(std::string_view key, int& n) {
  n = 0;
  const std::optional<std::string> k = fieldText(key, "BFGNVL");
  if (!k) return BF_NO_MEMORY;
  n = BfGetNval(*k);
  return BF_OK;
}

int BFGTLN(std::string_view key, int& l) {
  l = 0;
  const std::optional<std::string> k = fieldText(key, "BFGTLN");
  if (!k) return BF_NO_MEMORY;
  l = BfGetTxtLen(*k);
  return BF_OK;
}

}  // namespace kestra
