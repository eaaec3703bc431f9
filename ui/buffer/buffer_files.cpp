// The file form and the dump form of the current key/value buffer, and the
// reader of the file form (the layouts are described in buffer_files.hpp).
#include "ui/buffer/buffer_files.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <new>
#include <string>
#include <system_error>
#include <type_traits>
#include <variant>
#include <vector>

#include "base/text/blank_text.hpp"
#include "base/text/dates.hpp"
#include "base/messages/messages.hpp"
#include "ui/buffer/buffer_state.hpp"
#include "ui/buffer/key_value_buffer.hpp"

namespace kestra {

namespace {

constexpr std::string_view kEndLine = "% End of data";
constexpr std::string_view kValueIndent = "     ";  // a value line of the file form
constexpr char kQuote = '"';

std::string printed(const char* format, double value) {
  char work[64];
  std::snprintf(work, sizeof work, format, value);
  return work;
}

std::string reaText(float value) { return printed("%.10g", static_cast<double>(value)); }
// The dump form hands doubles to a parent process, which computes on with
// them: 15 significant digits where they give the value back exactly,
// otherwise the 17 that every double needs.
std::string dblText(double value, bool fileForm) {
  std::string text = printed("%.15g", value);
  double back = 0.0;
  const std::from_chars_result read = std::from_chars(text.data(), text.data() + text.size(), back);
  if (fileForm || !std::isfinite(value) || (read.ec == std::errc() && back == value)) return text;
  return printed("%.17g", value);
}

std::string quotedIfBlank(const std::optional<std::string>& text) {
  if (!text) return "\"\"";
  return SkQuoteIfBlank(*text, kQuote).value_or(std::string());
}

std::string rightAligned(std::string_view text, std::size_t width) {
  std::string out;
  if (text.size() < width) out.assign(width - text.size(), ' ');
  out += text;
  return out;
}

// The values of an entry as the text forms show them, one per value; texts
// of the file form are quoted (TXT as a key is, TVC between two quotes).
std::vector<std::string> valueTexts(const BfEntry& entry, bool fileForm) {
  std::vector<std::string> out;
  std::visit(
      [&](const auto& held) {
        using T = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<T, int>) {
          out.push_back(std::to_string(held));
        } else if constexpr (std::is_same_v<T, float>) {
          out.push_back(reaText(held));
        } else if constexpr (std::is_same_v<T, double>) {
          out.push_back(dblText(held, fileForm));
        } else if constexpr (std::is_same_v<T, std::optional<std::string>>) {
          out.push_back(fileForm ? quotedIfBlank(held) : held.value_or(std::string()));
        } else {
          for (const auto& v : held) {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, int>) {
              out.push_back(std::to_string(v));
            } else if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>) {
              out.push_back(reaText(v));
            } else if constexpr (std::is_same_v<std::decay_t<decltype(v)>, double>) {
              out.push_back(dblText(v, fileForm));
            } else {
              out.push_back(fileForm ? "\"" + v + "\"" : v);
            }
          }
        }
      },
      entry.value);
  return out;
}

bool isVectorType(int type) { return type % 2 == 0; }

std::string fileFormText(const BfBuffer& buffer, SkText path) {
  std::string date(11, ' ');
  std::string time(8, ' ');
  UTDATE(date);
  UTTIME(time);
  std::string out =
      "% Format:  TYP key value            for INT DBL REA TXT\n"
      "%     or:  TYP key nval\n"
      "%          one value per line       for IVC DVC RVC TVC\n"
      "%     or:  % Comment text, not allowed within xVC data\n"
      "%\n";
  out += "% Written " + std::string(trimBlanks(date)) + " " + std::string(trimBlanks(time));
  if (path) out += " to: " + std::string(path.view());
  out += "\n%\n";
  for (const BfEntry& entry : buffer.entries) {
    out += rightAligned(*BfTypeName(entry.type), 4) + " " + quotedIfBlank(entry.key);
    const std::vector<std::string> values = valueTexts(entry, true);
    if (!isVectorType(entry.type)) {
      out += " " + values.front() + "\n";
      continue;
    }
    out += rightAligned(std::to_string(values.size()), 6) + "\n";
    for (const std::string& v : values) out += std::string(kValueIndent) + v + "\n";
  }
  out += std::string(kEndLine) + "\n";
  return out;
}

std::string dumpFormText(const BfBuffer& buffer) {
  std::string out;
  for (const BfEntry& entry : buffer.entries) {
    out += "  " + bfShown(entry.key) + " :\n";
    if (entry.count <= 0) continue;
    for (const std::string& v : valueTexts(entry, false)) out += "      " + v + "\n";
  }
  return out;
}

// Writes the text to the file (mode "w" or "a") or to standard output; false
// when the file cannot be opened or written.
bool writeOut(SkText path, const char* mode, const std::string& text) {
  if (!path) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return true;
  }
  std::FILE* file = std::fopen(std::string(path.view()).c_str(), mode);
  if (file == nullptr) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

// ---- Reader -------------------------------------------------------------------

// A failure of the reader: the line it was found on and what is wrong.
struct BufferFileError {
  int line = 0;
  std::string reason;
};

// The key form at the start of a head line's rest: two double quotes for a
// missing key, a quoted token followed by a blank or the end, or a word up to
// the first blank. used: the characters it takes.
bool readKeyForm(std::string_view rest, std::optional<std::string>& key, std::size_t& used) {
  if (rest.substr(0, 2) == "\"\"" && (rest.size() == 2 || rest[2] == ' ')) {
    key.reset();
    used = 2;
    return true;
  }
  if (!rest.empty() && rest.front() == kQuote) {
    int position = 0;
    std::optional<std::string> token = SkQuotedToken(rest, kQuote, position);
    const auto end = static_cast<std::size_t>(position);
    // SkQuotedToken reads up to a zero character only; such a token is no key.
    if (token && end <= rest.size() && (end == rest.size() || rest[end] == ' ')) {
      key = std::move(token);
      used = end;
      return true;
    }
  }
  used = std::min(rest.find(' '), rest.size());
  if (used == 0) return false;
  key = std::string(rest.substr(0, used));
  return true;
}

template <class T>
bool readNumber(std::string_view text, T& value) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = first + text.size();
  std::from_chars_result result;
  if constexpr (std::is_same_v<T, int>) {
    result = std::from_chars(first, last, value);
  } else {
    result = std::from_chars(first, last, value, std::chars_format::general);
  }
  return result.ec == std::errc() && result.ptr == last;
}

// A value that could not be read, as a message shows it: its first 32
// characters.
std::string shownForm(std::string_view form) {
  constexpr std::size_t kShown = 32;
  return form.size() <= kShown ? std::string(form) : std::string(form.substr(0, kShown)) + "...";
}

bool readTxtForm(std::string_view form, std::optional<std::string>& text) {
  if (form == "\"\"") {
    text.reset();
    return true;
  }
  if (!form.empty() && form.front() == kQuote) {
    int position = 0;
    std::optional<std::string> token = SkQuotedToken(form, kQuote, position);
    if (token && static_cast<std::size_t>(position) == form.size()) {
      text = std::move(token);
      return true;
    }
  }
  text = std::string(form);
  return true;
}

class BufferFileReader {
 public:
  explicit BufferFileReader(std::string_view content) {
    std::size_t start = 0;
    while (start < content.size()) {
      std::size_t end = content.find('\n', start);
      if (end == std::string_view::npos) end = content.size();
      std::string_view line = content.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      lines_.push_back(line);
      start = end + 1;
    }
  }

  // Puts every entry of the file into the current buffer; the first failure.
  std::optional<BufferFileError> read() {
    std::size_t i = 0;
    while (i < lines_.size()) {
      const std::string_view line = lines_[i];
      if (trimBlanks(line) == kEndLine) return std::nullopt;
      if (line.empty() || line.front() == '%') {
        ++i;
        continue;
      }
      std::optional<BufferFileError> error = readEntry(i);
      if (error) return error;
    }
    return BufferFileError{static_cast<int>(lines_.size()) + 1,
                           "The file ends without its line \"% End of data\"."};
  }

  // The status of the put that failed, when a put failed.
  int putStatus() const { return putStatus_; }

 private:
  BufferFileError fail(std::size_t index, std::string reason) const {
    return BufferFileError{static_cast<int>(index) + 1, std::move(reason)};
  }

  // Reads the entry whose head line is line i and moves i past its values.
  std::optional<BufferFileError> readEntry(std::size_t& i) {
    const std::size_t head = i;
    const std::string_view line = lines_[head];
    int type = 0;
    if (line.size() >= 5 && line[0] == ' ' && line[4] == ' ') {
      for (int code = BF_INT; code <= BF_TVC; ++code) {
        if (line.substr(1, 3) == *BfTypeName(code)) type = code;
      }
    }
    if (type == 0) return fail(head, "Neither a comment, an entry head nor the end line.");
    const std::string_view rest = line.substr(5);
    ++i;
    if (!isVectorType(type)) return readScalar(head, type, rest);
    std::vector<std::string_view> values;
    while (i < lines_.size() && lines_[i].substr(0, kValueIndent.size()) == kValueIndent) {
      values.push_back(lines_[i].substr(kValueIndent.size()));
      ++i;
    }
    // The count is right-aligned in six columns after the key, which it meets
    // without a blank from 100000 values on: the values that follow say where
    // the key ends.
    const std::string count = rightAligned(std::to_string(values.size()), 6);
    if (rest.size() < count.size() || rest.substr(rest.size() - count.size()) != count)
      return fail(head, "The count of values does not match the " + std::to_string(values.size()) +
                            " value lines that follow.");
    const std::string_view keyForm = rest.substr(0, rest.size() - count.size());
    std::optional<std::string> key;
    std::size_t used = 0;
    if (!readKeyForm(keyForm, key, used) || used != keyForm.size())
      return fail(head, "The key cannot be read.");
    return readVector(head, type, key, values);
  }

  std::optional<BufferFileError> readScalar(std::size_t head, int type, std::string_view rest) {
    std::optional<std::string> key;
    std::size_t used = 0;
    if (!readKeyForm(rest, key, used) || used >= rest.size() || rest[used] != ' ')
      return fail(head, "The key cannot be read or no value follows it.");
    const std::string_view form = rest.substr(used + 1);
    int status = BF_OK;
    if (type == BF_INT) {
      int value = 0;
      if (!readNumber(form, value)) return fail(head, "Not an integer: " + shownForm(form));
      status = BfPutInt(key, value);
    } else if (type == BF_REA) {
      float value = 0.0f;
      if (!readNumber(form, value)) return fail(head, "Not a real number: " + shownForm(form));
      status = BfPutRea(key, value);
    } else if (type == BF_DBL) {
      double value = 0.0;
      if (!readNumber(form, value)) return fail(head, "Not a double-precision number: " + shownForm(form));
      status = BfPutDbl(key, value);
    } else {
      std::optional<std::string> text;
      readTxtForm(form, text);
      status = BfPutTxt(key, text);
    }
    return putResult(head, status);
  }

  template <class T>
  std::optional<BufferFileError> readNumbers(std::size_t head, const std::vector<std::string_view>& forms,
                                             std::vector<T>& values) {
    for (std::size_t k = 0; k < forms.size(); ++k) {
      T value{};
      if (!readNumber(forms[k], value)) return fail(head + 1 + k, "Not a number: " + shownForm(forms[k]));
      values.push_back(value);
    }
    return std::nullopt;
  }

  std::optional<BufferFileError> readVector(std::size_t head, int type, const std::optional<std::string>& key,
                                            const std::vector<std::string_view>& forms) {
    int status = BF_OK;
    std::optional<BufferFileError> error;
    if (type == BF_IVC) {
      std::vector<int> values;
      if ((error = readNumbers(head, forms, values))) return error;
      status = BfPutIvc(key, values);
    } else if (type == BF_RVC) {
      std::vector<float> values;
      if ((error = readNumbers(head, forms, values))) return error;
      status = BfPutRvc(key, values);
    } else if (type == BF_DVC) {
      std::vector<double> values;
      if ((error = readNumbers(head, forms, values))) return error;
      status = BfPutDvc(key, values);
    } else {
      std::vector<std::string> texts;
      for (std::size_t k = 0; k < forms.size(); ++k) {
        const std::string_view form = forms[k];
        if (form.size() < 2 || form.front() != kQuote || form.back() != kQuote)
          return fail(head + 1 + k, "A text of a text vector is not between double quotes.");
        texts.emplace_back(form.substr(1, form.size() - 2));
      }
      status = BfPutTvc(key, texts);
    }
    // An empty vector of a key not yet read makes no entry when it is put;
    // the file still holds the entry, so it is made here.
    if (status == BF_OK && forms.empty() && BfFindEntry(key) == nullptr) BfAppendEntry(key, type);
    return putResult(head, status);
  }

  std::optional<BufferFileError> putResult(std::size_t head, int status) {
    if (status == BF_OK) return std::nullopt;
    putStatus_ = status;
    return fail(head, status == BF_TYPE_CLASH ? "The key has come before with another type."
                                              : "The entry cannot be stored.");
  }

  std::vector<std::string_view> lines_;
  int putStatus_ = BF_OK;
};

// Makes the reader's own buffer current while it reads and gives the current
// buffer back on every way out.
class CurrentBufferSwap {
 public:
  CurrentBufferSwap(BfBuffer& replacement) : saved_(stageIo().current) {
    stageIo().current = &replacement;
    bfSelectionsChanged();
  }
  CurrentBufferSwap(const CurrentBufferSwap&) = delete;
  CurrentBufferSwap& operator=(const CurrentBufferSwap&) = delete;
  ~CurrentBufferSwap() {
    stageIo().current = saved_;
    bfSelectionsChanged();
  }

 private:
  BfBuffer* saved_;
};

int readFailure(int status, std::string_view source, const BufferFileError& error) {
  MSGPUT("Error in buffer file " + std::string(source) + " line " + std::to_string(error.line) + ":");
  MSGPUT(error.reason);
  MSGPUT("Cannot read buffer contents.");
  return bfSetStatus("BfBufRead", status);
}

}  // namespace

int BfBufWrite(SkText path) {
  const BfBuffer* buffer = bfStart();
  if (buffer == nullptr) {
    MSGPUT("Cannot write buffer contents. No current buffer.");
    return BF_OK;
  }
  if (!writeOut(path, "w", fileFormText(*buffer, path))) {
    MSGPUT("Cannot open " + std::string(path.view()) + " for write access.");
    MSGPUT("Cannot write buffer contents.");
    return bfSetStatus("BfBufWrite", BF_CANNOT_WRITE);
  }
  return BF_OK;
}

int BfBufDump(SkText path, int append) {
  const BfBuffer* buffer = bfStart();
  if (buffer == nullptr) {
    MSGPUT("Cannot dump buffer contents. No current buffer.");
    return BF_OK;
  }
  if (!writeOut(path, append != 0 ? "a" : "w", dumpFormText(*buffer))) {
    MSGPUT("Cannot dump buffer contents.");
    MSGPUT("Cannot open " + std::string(path.view()) + " for write access.");
    return bfSetStatus("BfBufDump", BF_CANNOT_WRITE);
  }
  return BF_OK;
}

int BfBufReadText(std::string_view content, std::string_view source) {
  BfBuffer* target = bfStart();
  if (target == nullptr) {
    MSGPUT("Cannot read buffer contents. No current buffer.");
    return BF_OK;
  }
  try {
    BfBuffer scratch;
    scratch.keyMode = target->keyMode;
    std::optional<BufferFileError> error;
    int putStatus = BF_OK;
    {
      CurrentBufferSwap swap(scratch);
      BufferFileReader reader(content);
      error = reader.read();
      putStatus = reader.putStatus();
    }
    if (error) return readFailure(putStatus == BF_TYPE_CLASH ? BF_TYPE_CLASH : BF_BAD_FILE, source, *error);
    // Spliced, the read entries keep the places the scratch index holds.
    bfNoteCleared(*target);
    target->entries.clear();
    target->entries.splice(target->entries.end(), scratch.entries);
    target->keys = std::move(scratch.keys);
    bfSelectionsChanged();
    target->cursorState = BfBuffer::Cursor::None;
    return BF_OK;
  } catch (const std::bad_alloc&) {
    MSGPUT("Out of memory in: BfBufRead");
    MSGPUT("Cannot read buffer contents.");
    return bfSetStatus("BfBufRead", BF_NO_MEMORY);
  }
}

int BfBufRead(SkText path) {
  if (bfStart() == nullptr) {
    MSGPUT("Cannot read buffer contents. No current buffer.");
    return BF_OK;
  }
  const std::string name(path.view());
  std::FILE* file = path ? std::fopen(name.c_str(), "rb") : nullptr;
  std::string content;
  bool read = file != nullptr;
  if (file != nullptr) {
    char block[65536];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) content.append(block, got);
    read = std::ferror(file) == 0;
    std::fclose(file);
  }
  if (!read) {
    MSGPUT("Cannot open " + bfShown(path ? std::optional<std::string>(name) : std::nullopt) +
           " for read access.");
    MSGPUT("Cannot read buffer contents.");
    return bfSetStatus("BfBufRead", BF_CANNOT_READ);
  }
  return BfBufReadText(content, name);
}

}  // namespace kestra
