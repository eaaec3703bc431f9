// What the variable dialogs' pages share.
#include "app/commands/variables/page_support.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cctype>
#include <map>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <span>
#include <variant>
#include <vector>

#include "base/messages/messages.hpp"
#include "base/messages/status_word.hpp"
#include "base/text/number_text.hpp"
#include "database/records/records.hpp"
#include "distributions/parameter_bounds.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "model/object_queries.hpp"
#include "model_store/field_handles.hpp"
#include "model_store/model_fields.hpp"
#include "model_store/record_lookup.hpp"
#include "model_store/value_records.hpp"
#include "model/variables/coordinate_names.hpp"
#include "model/variables/variable_change.hpp"
#include "model/variables/variable_support.hpp"
#include "ui/buffer/fixed_width_buffer.hpp"
#include "ui/buffer/key_value_buffer.hpp"
#include "ui/output/value_transfer.hpp"
#include "ui/output/xs_interface.hpp"
#include "ui/output/xs_status.hpp"

namespace kestra {
namespace {

VariableDialogServices& serviceTable() {
  static VariableDialogServices table;
  return table;
}

// The sequences of the multinormal distribution whose length follows the
// dimension; their parameters are listed element by element.
bool variableLength(std::string_view upperName) {
  return upperName == "COR-STD-MEAN" || upperName == "COVAR-MEAN";
}

// What the distribution registry answered the pages. Every update and fill
// of the variable dialogs asks again for the same distribution, input
// sequence and parameter names, three times a command. The answers depend on
// the registry alone, which changes only by registration, DISINI and reset:
// each raises its epoch, and a new epoch forgets every answer.
struct RegistryAnswers {
  int epoch = 0;
  // Distributions found, by name in upper case: number and dimension.
  std::map<std::string, std::pair<int, int>, std::less<>> distributions;
  // DISLST by selection and room: the names given and the overflow.
  std::map<std::pair<int, int>, std::pair<std::vector<std::string>, int>> lists;
  // Parameter names by sequence name in upper case and the dimension that
  // decides a variable length (0 for another sequence): the names as put,
  // none for a sequence that is not registered.
  std::map<std::pair<std::string, int>, std::optional<std::vector<std::string>>, std::less<>> parameters;
  // The distribution name last found, as given (trimmed), with its number
  // and dimension: a command asks for one name at each update and accept,
  // and the exact text needs neither raising nor a search.
  std::string lastName;
  std::pair<int, int> last;
};

RegistryAnswers& registryAnswers() {
  static RegistryAnswers answers{DisRegistryEpoch() - 1, {}, {}, {}, {}, {}};
  if (answers.epoch != DisRegistryEpoch()) answers = RegistryAnswers{DisRegistryEpoch(), {}, {}, {}, {}, {}};
  return answers;
}

}  // namespace

void setVariableDialogServices(VariableDialogServices services) { serviceTable() = std::move(services); }

namespace vardlg {

std::string trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

std::string upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

std::string_view trimmedView(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool endsWith(std::string_view text, std::string_view tail) { return trimmedView(text).ends_with(tail); }

bool sameUpper(std::string_view text, std::string_view other) {
  // Equal characters agree in any case; only the others are raised.
  return text.size() == other.size() &&
         std::equal(text.begin(), text.end(), other.begin(), [](char a, char b) {
           return a == b ||
                  std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
         });
}

int getText(std::string_view key, int width, std::string& text) {
  // A text that fits the field is taken trimmed from where "Tessel" holds
  // it, as the read would give it: the pages read a name, a distribution or
  // a sequence at every update and fill. The rest (a missing key, another
  // type, a text the field would cut) goes through the read and its status.
  TsSelectTessel();
  if (const BfEntry* entry = BfFindEntry(BfFieldText(key)); entry != nullptr && entry->type == BF_TXT) {
    const auto& held = std::get<std::optional<std::string>>(entry->value);
    const std::string_view value = held ? SkText(*held).view() : std::string_view();
    if (held && value.size() <= static_cast<std::size_t>(std::max(width, 0))) {
      MSGSTSCLR();
      text.assign(trimmedView(value));
      return XS_OK;
    }
  }
  // The text is read into the caller's string and trimmed where it lies.
  text.assign(static_cast<std::size_t>(width), ' ');
  int status = 0;
  XSGTXT(key, text, status);
  // Trimmed by the pages' one rule, the kept text found where it lies.
  const std::string_view kept = trimmedView(text);
  const std::size_t from = kept.empty() ? 0 : static_cast<std::size_t>(kept.data() - text.data());
  text.erase(from + kept.size());
  text.erase(0, from);
  return status;
}

int markUndefined(std::string_view key) {
  int status = 0;
  XSPUND(key, status);
  return status;
}

int putValidation(std::string_view key, int validation) {
  int status = 0;
  XSPVLD(key, validation, status);
  return status;
}

int putText(std::string_view key, std::string_view text) {
  int status = 0;
  XSPTXT(key, text, status);
  return status;
}

int putCTexts(std::string_view key, std::span<const std::string> texts) {
  // A fill puts its list into a key the protocol has just marked undefined.
  const std::string_view k = BfFieldText(key);
  TsSelectTessel();
  const BfEntry* entry = BfFindEntry(k);
  const auto asField = [](const std::string& t) {
    return !t.empty() && t.back() != ' ' && t.find('\0') == std::string::npos;
  };
  if (!texts.empty() && (entry == nullptr || entry->type == BF_TVC) &&
      std::all_of(texts.begin(), texts.end(), asField))
    return TsAiPutTvc(k, texts);
  int stored = 0, status = 0;
  XSPTVC(key, texts, stored, status);
  return status;
}

int heldCount(std::string_view key) {
  TsSelectTessel();
  const BfEntry* entry = BfFindEntry(BfFieldText(key));
  return entry != nullptr ? entry->count : 0;
}

std::span<const std::string> heldTexts(std::string_view key) {
  TsSelectTessel();
  const BfEntry* entry = BfFindEntry(BfFieldText(key));
  if (entry == nullptr || entry->count < 1) return {};
  if (const auto* texts = std::get_if<std::vector<std::string>>(&entry->value)) return *texts;
  if (const auto* text = std::get_if<std::optional<std::string>>(&entry->value); text && *text)
    return std::span<const std::string>(&**text, 1);
  return {};
}

int putTexts(std::string_view key, std::span<const std::string> texts) {
  std::vector<std::string> cut;
  cut.reserve(texts.size());
  for (const std::string& t : texts) cut.push_back(trimmed(t).substr(0, kValueWidth));
  int stored = 0, status = 0;
  XSPTVC(key, cut, stored, status);
  return status;
}

bool choiceForFill(std::string_view key, std::string_view listKey, std::string& text, int& STATUS) {
  const int read = getText(key, kNameWidth, text);
  if (read == XS_OK && !text.empty()) return true;
  if (read == XS_NO_KEY || read == XS_OK) {
    STATUS = putTexts(listKey, {}) == XS_OK ? 0 : 1;
  } else {
    STATUS = 1;
  }
  return false;
}

namespace {

int hasValues(std::string_view key) {
  int count = 0, longest = 0, status = XS_OK;
  XSGNVL(key, count, longest, status);
  return status;
}

}  // namespace

int getTexts(std::string_view key, std::vector<std::string>& texts) {
  // Texts that all fit the value width are taken trimmed from where "Tessel"
  // holds them, as the read would give them: an accept reads every value of
  // its list. The rest goes through the read and its status.
  TsSelectTessel();
  if (const BfEntry* entry = BfFindEntry(BfFieldText(key));
      entry != nullptr && entry->type == BF_TVC && entry->count > 0) {
    const auto& held = std::get<std::vector<std::string>>(entry->value);
    const auto fits = [](const std::string& t) { return SkText(t).view().size() <= kValueWidth; };
    if (held.size() == static_cast<std::size_t>(entry->count) &&
        std::all_of(held.begin(), held.end(), fits)) {
      MSGSTSCLR();
      texts.clear();
      texts.reserve(held.size());
      for (const std::string& t : held) texts.emplace_back(trimmedView(SkText(t).view()));
      return XS_OK;
    }
  }
  // The room follows what the dialog holds, so that no number of values is
  // cut short or overruns a fixed array.
  // An absent key is answered before any read, so that it leaves no message.
  int status = hasValues(key);
  if (status == XS_OK) xsGetAllTexts(key, kValueWidth, texts, status);
  if (status == XS_OK && texts.empty()) status = XS_NO_KEY;
  if (status != XS_OK) {
    texts.clear();
    return status;
  }
  for (std::string& t : texts) t = trimmed(t);
  return XS_OK;
}

int getDoubles(std::string_view key, std::vector<double>& values) {
  int status = hasValues(key);
  if (status == XS_OK) xsGetAllDoubles(key, values, status);
  if (status == XS_OK && values.empty()) status = XS_NO_KEY;
  if (status != XS_OK) values.clear();
  return status;
}

void reportCut(std::string_view available, std::string_view transferred, int n, int m) {
  MSGPUT(available);
  MSGFLDINT(n);
  MSGPUT(transferred);
  MSGFLDINT(m);
  MSGUSE(102);
}

void illegalAction(std::string_view routine, std::string_view action) {
  MSGPUT("Callback to S/R");
  MSGADDTXT(1, routine);
  MSGADDTXT(1, "is illegal. Action code:");
  MSGPUT(trimmed(action));
  MSGUSE(5);
}

void askAgain() {
  MSGUSE(102);
  XSNTRY(1);
}

const VariableDialogServices& services() { return serviceTable(); }

int fill(std::string_view object, std::string_view name, std::string_view ident, std::string_view action) {
  if (!services().fill) {
    MSGPUT("The list");
    MSGADDTXT(1, object);
    MSGADDTXT(1, "cannot be filled: no list service is connected.");
    MSGUSE(5);
    return 1;
  }
  int status = 0;
  services().fill(object, name, ident, action, status);
  return status;
}

std::string storedType(std::string_view NAME) {
  std::string type(kNameWidth, ' ');
  PIGETY("VARIABLE", NAME, type);
  return trimmed(type);
}

int eventCount() { return PIGENO("EVENT"); }

bool lookupDistribution(std::string_view name, int& number, int& dimension) {
  int status = 0;
  number = 0;
  dimension = 0;
  // The name in upper case, made in a room kept from call to call: every
  // update and accept asks.
  static std::string key;
  const std::string_view given = trimmedView(name);
  RegistryAnswers& answers = registryAnswers();
  if (!answers.lastName.empty() && answers.lastName == given) {
    std::tie(number, dimension) = answers.last;
    return true;
  }
  key.assign(given);
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  auto& known = answers.distributions;
  if (const auto found = known.find(key); found != known.end()) {
    std::tie(number, dimension) = found->second;
    answers.lastName.assign(given);
    answers.last = found->second;
    return true;
  }
  DISNUM("DISTRB", key, number, status);
  if (status != 0 || number == 0) {
    MSGPUT("Illegal distribution name:");
    MSGADDTXT(1, trimmed(name));
    MSGUSE(102);
    return false;
  }
  DISDIM(number, dimension, status);
  if (status != 0) return false;
  known.emplace(key, std::pair(number, dimension));
  answers.lastName.assign(given);
  answers.last = std::pair(number, dimension);
  return true;
}

int inputSequenceNumber(std::string_view name) {
  int number = 0, status = 0;
  if (trimmed(name).empty()) return 0;
  DISNUM("INPSEQ", upper(trimmed(name)), number, status);
  return status == 0 ? number : 0;
}

std::vector<std::string> registryNames(int selection, int room, int& overflow) {
  auto& known = registryAnswers().lists;
  if (const auto found = known.find({selection, room}); found != known.end()) {
    overflow = found->second.second;
    return found->second.first;
  }
  // The room is thousands of names for a few given: the list writes only
  // the names it gives, so one room serves every call (a dialog's opening
  // asks several times, once a command).
  static std::vector<std::string> roomKept;
  const std::size_t size = static_cast<std::size_t>(std::max(room, 0));
  if (roomKept.size() < size) roomKept.resize(size);
  int count = 0;
  overflow = 0;
  DISLST(selection, kNameWidth, std::span<std::string>(roomKept).first(size), count, overflow);
  if (overflow < 0) count = 0;
  std::vector<std::string> names;
  names.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) names.emplace_back(trimmed(roomKept[static_cast<std::size_t>(i)]));
  known.emplace(std::pair(selection, room), std::pair(names, overflow));
  return names;
}

namespace {

// The parameter names a sequence lists, each cut to the value width; none
// for a sequence that is not registered.
std::optional<std::vector<std::string>> parameterNames(const std::string& sequence, int dimension) {
  const int number = inputSequenceNumber(sequence);
  if (number == 0) return std::nullopt;
  std::vector<std::string> names;
  if (variableLength(sequence)) {
    // n + n(n + 1)/2 element names for dimension n.
    const int n = std::max(dimension, 1);
    const int count = n + n * (n + 1) / 2;
    names.reserve(static_cast<std::size_t>(count));
    for (int k = 1; k <= count; ++k) {
      std::string name(static_cast<std::size_t>(kValueWidth), ' ');
      DISENM(number, n, k, name);
      names.push_back(trimmed(name));
    }
  } else {
    int overflow = 0;
    names = registryNames(number, kListRoom, overflow);
  }
  for (std::string& n : names) n = n.substr(0, kValueWidth);
  return names;
}

}  // namespace

int putParameterNames(std::string_view key, std::string_view inseq, int dimension) {
  std::string sequence = upper(trimmed(inseq));
  const int length = variableLength(sequence) ? std::max(dimension, 1) : 0;
  auto& known = registryAnswers().parameters;
  auto found = known.find(std::pair(sequence, length));
  if (found == known.end()) {
    auto names = parameterNames(sequence, dimension);
    found = known.emplace(std::pair(std::move(sequence), length), std::move(names)).first;
  }
  if (!found->second) return 1;
  const std::vector<std::string>& cut = *found->second;
  const int status = putCTexts(key, cut);
  if (status == XS_BAD_INDEX) {
    // A put that fails stores none.
    reportCut("No. of parameters available is: $$$$$", "No. of parameters transferred is: $$$$$",
              static_cast<int>(cut.size()), 0);
    return 0;
  }
  return status == XS_OK ? 0 : 1;
}

namespace {

// readValueText, with RECORD the variable a reference names (-1 for a
// number or a refusal).
bool readValueText(const std::string& text, std::string& name, int& coord, double& number, int& record) {
  record = -1;
  name.clear();
  coord = -1;
  number = 0.0;
  int status = 0;
  PICVNM(text, number, status);
  if (status == 0) return true;
  if (status == -2) {
    // Not a number: a variable, or one coordinate of one, by its name.
    int found = -1;
    PDGECN("VAR-COORD", text, record, coord, found);
    if (found == 0 && record != -1) {
      name = pdRecordName(record);
      number = 0.0;
      if (!name.empty()) return true;
    }
  }
  record = -1;
  name.clear();
  coord = -1;
  number = 0.0;
  return false;
}

}  // namespace

bool readValueText(const std::string& text, std::string& name, int& coord, double& number) {
  int record = -1;
  return readValueText(text, name, coord, number, record);
}

bool readValueTexts(std::span<const std::string> texts, std::string_view phrase, ValueTriples& out) {
  out = {};
  out.names.reserve(texts.size());
  out.coords.reserve(texts.size());
  out.numbers.reserve(texts.size());
  bool allRead = true;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const std::string text = trimmed(texts[k]);
    std::string name;
    int coord = -1;
    double number = 0.0;
    int record = -1;
    const bool read = readValueText(text, name, coord, number, record);
    // The variable made of these values looks for each name again.
    if (record != -1) pdNoteParameterVariable(k, name, record);
    if (!read) {
      MSGPUT(text.empty() ? std::string(" ") : text);
      MSGADDTXT(1, phrase);
      MSGUSE(allRead ? 2 : 0);
      allRead = false;
    }
    out.names.push_back(name);
    out.coords.push_back(coord);
    out.numbers.push_back(number);
  }
  return allRead;
}

std::optional<std::string> valueEntryRefusal(const std::string& ident, const std::string& text) {
  std::string_view phrase;
  if (ident == "ParVal") {
    phrase = "is not a valid parameter value";
  } else if (ident == "ArgVal") {
    phrase = "is not a valid argument value";
  } else {
    return std::nullopt;
  }
  std::string name;
  int coord = -1;
  double number = 0.0;
  if (readValueText(trimmed(text), name, coord, number)) return std::nullopt;
  return trimmed(text) + " " + std::string(phrase);
}

namespace {

// A bound as the range shows it: the shortest text that reads back as it.
std::string boundText(double value) {
  std::array<char, 32> text{};
  const auto end = std::to_chars(text.data(), text.data() + text.size(), value);
  return std::string(text.data(), end.ptr);
}

// " > 0", " >= 0 and <= 1", " not 0": the range of the distribution
// parameter NAME; empty without bounds or for a name that is not one.
std::string parameterRange(const std::string& name) {
  int number = 0;
  int status = 0;
  DISNUM("PARAM", name, number, status);
  if (status != 0 || number == 0) return {};
  const std::array<int, 1> param = {number};
  std::array<int, 1> kind{};
  std::array<int, 1> lowerOp{};
  std::array<int, 1> upperOp{};
  std::array<double, 1> lower{};
  std::array<double, 1> upper{};
  DISBPM(param, kind, lower, lowerOp, upper, upperOp, status);
  if (status != 0) return {};
  const auto bound = [](int op, double value) -> std::string {
    static const std::array<const char*, 7> kWords = {"", " > ", " >= ", " < ", " <= ", " = ", " not "};
    if (op < 1 || op >= static_cast<int>(kWords.size())) return {};
    return kWords[static_cast<std::size_t>(op)] + boundText(value);
  };
  std::string range;
  if (kind[0] == DIS_BOUND_LOWER || kind[0] == DIS_BOUND_BOTH || kind[0] == DIS_BOUND_EXCLUDED)
    range = bound(lowerOp[0], lower[0]);
  if (kind[0] == DIS_BOUND_UPPER || kind[0] == DIS_BOUND_BOTH) {
    const std::string high = bound(upperOp[0], upper[0]);
    range += range.empty() || high.empty() ? high : " and" + high;
  }
  return range;
}

}  // namespace

std::optional<std::string> valueEntryKind(const std::string& ident, const std::string& entry) {
  if (ident == "ArgVal") return std::string("A number, or the name of a variable,");
  if (ident != "ParVal") return std::nullopt;
  return "A number" + parameterRange(trimmed(entry)) + ", or the name of a variable,";
}

std::string joinedTexts(std::span<const std::string> texts) {
  std::string out;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    const std::string next = (k > 0 ? ", " : "") + trimmed(texts[k]);
    if (out.size() + next.size() > kConfirmationRoom) {
      // A long list (a large multinormal) would overrun the message buffer,
      // which stops the program: the confirmation ends with the count.
      out += ", ... (" + std::to_string(texts.size()) + " values)";
      break;
    }
    out += next;
  }
  return out;
}

std::string dependencyCycle(std::string_view NAME, std::span<const std::string> references) {
  const int target = pdFindVariable(NAME);
  if (target == -1) return {};
  for (const std::string& reference : references) {
    if (trimmed(reference).empty()) continue;
    const int start = pdFindVariable(reference);
    if (start == -1) continue;
    // Walk what the referenced variable depends on, each variable once.
    std::set<int> seen;
    std::vector<int> open = {start};
    while (!open.empty()) {
      const int v = open.back();
      open.pop_back();
      if (v == target) return trimmed(reference);
      if (!seen.insert(v).second) continue;
      for (const int value : pdGetIntArray(g_varVal, v)) {
        if (!pdIsRecordOf(g_value, value)) continue;
        int record = -1, coord = -1;
        double dbl = 0.0;
        PDRDVL(value, record, coord, dbl);
        if (record != -1 && pdIsRecordOf(g_variable, record)) open.push_back(record);
      }
    }
  }
  return {};
}

void reportCycle(std::string_view NAME, std::string_view via) {
  MSGPUT("Cannot change");
  MSGADDTXT(1, trimmed(NAME));
  MSGADDTXT(0, ": its value would depend on itself through");
  MSGADDTXT(1, trimmed(via));
  MSGADDTXT(0, ".");
  askAgain();
}

bool parameterTexts(std::string_view NAME, std::vector<std::string>& texts, int& available) {
  texts.clear();
  available = 0;
  const int record = pdFindVariable(NAME);
  if (record == -1) return false;
  available = PDARRL(g_varVal.tab(), record, g_varVal.fld());
  std::vector<std::string> room(static_cast<std::size_t>(std::max(available, 1)),
                                std::string(static_cast<std::size_t>(kValueWidth), ' '));
  int n = 0, ierr = 0;
  PIFLVL(NAME, n, room, ierr);
  if (ierr < 0) return false;
  room.resize(static_cast<std::size_t>(std::clamp(n, 0, static_cast<int>(room.size()))));
  for (std::string& t : room) t = trimmed(t);
  texts = std::move(room);
  return true;
}

}  // namespace vardlg
}  // namespace kestra
