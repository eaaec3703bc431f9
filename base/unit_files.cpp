// Files by unit number: opens, closes, direct-access words, the ".bak"
// backup, the I/O status texts, 7-bit text packing and path helpers.
#include "base/unit_files.hpp"
#include "base/text/blank_text.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "base/text/fortran_format.hpp"
#include "base/util_helpers.hpp"
#include "platform/units.hpp"

namespace kestra {
namespace {

using platform::UnitAccess;
using platform::UnitForm;
using platform::UnitOpenSpec;
using platform::UnitStatus;

std::string unitUpper(std::string_view text) {
  std::string out(text);
  UTUPCASE(out);
  return out;
}

// Directory, name and extension, each without trailing blanks and NULs,
// joined whole: a cut name would open another file.
std::string fullFileName(std::string_view directory, std::string_view name, std::string_view extension) {
  std::string full(trimBlanksNul(directory));
  full += trimBlanksNul(name);
  full += trimBlanksNul(extension);
  return full;
}

// The backup before an open as new. Its status is not reported: the open's
// status replaces it.
void backupBeforeNew(const std::string& full) {
  if (full.empty()) return;
  int ignored = 0;
  UTBACKUP(full, full + ".bak", ignored);
}

// The layer's form for a form word; the layer, like the Fortran OPEN it
// stands in for, takes the word in either case.
bool layerForm(std::string_view word, UnitForm& form) {
  word = trimBlanks(word);
  if (word == "IEEE-UNFORMATTED") word = "UNFORMATTED";
  const std::string w = unitUpper(word);
  if (w == "FORMATTED") {
    form = UnitForm::Formatted;
    return true;
  }
  if (w == "UNFORMATTED") {
    form = UnitForm::Unformatted;
    return true;
  }
  return false;
}

// An integer read as Fortran "(I4)" reads it with blanks ignored: an
// optional sign, then digits; all blanks read as 0.
bool readI4(std::string_view chars, int& value) {
  std::string packed;
  for (char c : chars)
    if (c != ' ') packed.push_back(c);
  std::size_t i = 0;
  bool negative = false;
  if (i < packed.size() && (packed[i] == '+' || packed[i] == '-')) negative = packed[i++] == '-';
  int v = 0;
  for (; i < packed.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(packed[i]))) return false;
    v = v * 10 + (packed[i] - '0');
  }
  value = negative ? -v : v;
  return true;
}

int openAndRewind(int unit, const UnitOpenSpec& spec, bool rewind) {
  int iostat = platform::unitOpen(unit, spec);
  if (iostat == platform::IOS_OK && rewind) platform::unitRewind(unit);
  return iostat;
}

// Entries are the status right-justified in six columns, a colon and the
// explanation; a lookup compares the first six columns.
constexpr std::array<std::string_view, 56> kIoStatusTexts = {
    "    21:DUPLICATE FILE SPECIFICATIONS",
    "    22:INPUT RECORD TOO LONG",
    "    23:BACKSPACE ERROR",
    "    24:END-OF-FILE DURING READ",
    "    25:RECORD NUMBER OUTSIDE RANGE",
    "    26:OPEN OR DEFINE FILE REQUIRED",
    "    27:TOO MANY RECORDS IN I/O STATEMEMT",
    "    28:CLOSE ERROR",
    "    29:FILE NOT FOUND",
    "    30:OPEN FAILURE",
    "    31:MIXED FILE ACCESS MODE",
    "    32:INVALID LOGICAL UNIT NUMBER",
    "    33:ENDFILE ERROR",
    "    34:UNIT ALREADY OPEN",
    "    35:SEGMENTED RECORD FORMAT ERROR",
    "    36:ATTEMPT TO ACCESS NON-EXISTENT RECORD",
    "    37:INCONSISTENT RECORD LENGTH",
    "    38:ERROR DURING WRITE",
    "    39:ERROR DURING READ",
    "    40:RECURSIVE I/O OPERATION",
    "    41:INSUFFICIENT VIRTUAL MEMORY",
    "    42:NO SUCH DEVICE",
    "    43:FILE NAME SPECIFICATION ERROR",
    "    44:INCONSISTENT RECORD TYPE",
    "    45:KEYWORD VALUE ERROR IN OPEN STATEMENT",
    "    46:INCONSISTENT OPEN/CLOSE PARAMETERS",
    "    47:WRITE TO READONLY FILE",
    "    48:INVALID ARGUMENT TO I/O RUN-TIME LIBRARY",
    "    49:INVALID KEY SPECIFICATION",
    "    50:INCONSISTENT KEY CHANGE OR DUPLICATE KEY",
    "    51:INCONSISTENT FILE ORGANIZATION",
    "    52:SPECIFIED RECORD LOCKED",
    "    53:NO CURRENT RECORD",
    "    54:REWRITE ERROR",
    "    55:DELETE ERROR",
    "    56:UNLOCK ERROR",
    "    57:FIND ERROR",
    "    59:LIST-DIRECTED I/O SYNTAX ERROR",
    "    60:INFINITE FORMAT LOOP",
    "    61:FORMAT/VARIABLE-TYPE MISMATCH",
    "    62:SYNTAX ERROR IN FORMAT",
    "    63:OUTPUT CONVERSION ERROR",
    "    64:INPUT CONVERSION ERROR",
    "    66:OUTPUT STATEMENT OVERFLOWS RECORD",
    "    67:INPUT STATEMENT REQUIRES TOO MUCH DATA",
    "    68:VARIABLE FORMAT EXPRESSION VALUE ERROR",
    "   600:ACCESS NOT ALLOWED",
    "   601:FILE ALREADY EXISTS",
    "   602:FILE NOT FOUND",
    "   603:TOO MANY OPEN FILES",
    "   605:ILLEGAL STRUCTURE FOR UNFORMATTED FILE",
    "   607:FILE READ-ONLY OR LOCKED AGAINST WRITING",
    "   608:NO SPACE LEFT ON DEVICE",
    "   612:FILE NOT OPEN FOR READING OR FILE LOCKED",
    "   613:END OF FILE ENCOUNTERED",
    "   616:INVALID NUMBER IN INPUT",
};

constexpr std::size_t kIoStatusWidth = 72;

// Writes source into text from index at (from 0), cut to the text's size.
void unitPutText(std::string& text, std::size_t at, std::string_view source) {
  if (at >= text.size()) return;
  std::size_t n = std::min(source.size(), text.size() - at);
  text.replace(at, n, source.substr(0, n));
}

}  // namespace

void UTOPEN(int unit, std::string_view directory, std::string_view name, std::string_view extension,
            std::string_view status, std::string_view form, int& iostat) {
  const std::string full = fullFileName(directory, name, extension);

  // The form word in a 20-character field; "=n" gives the record length from
  // the four characters after "=" and is then blanked off.
  std::string field(20, ' ');
  unitPutText(field, 0, form);
  int recl = 0;
  bool reclReadable = true;
  if (std::size_t p = field.find('='); p != std::string::npos) {
    reclReadable = readI4(std::string_view(field).substr(p + 1, 4), recl);
    field.replace(p, std::string::npos, field.size() - p, ' ');
  }

  const std::string_view word = trimBlanks(status);
  UnitOpenSpec spec;
  spec.file = full;
  spec.access = UnitAccess::Sequential;
  bool backup = false;
  if (word == "OLD") {
    spec.status = UnitStatus::Old;
  } else if (word == "READ") {
    spec.status = UnitStatus::Old;
    spec.readOnly = true;
  } else if (word == "APPEND") {
    spec.status = UnitStatus::Old;
    spec.append = true;
  } else if (word == "NEW" || word == "PRINT") {
    spec.status = UnitStatus::New;
    backup = true;
  } else if (word == "SCRATCH") {
    spec.status = UnitStatus::Scratch;
    spec.file.clear();
  } else if (word == "UNKNOWN") {
    spec.status = UnitStatus::Unknown;
  } else {
    return;  // no open, and the caller's status stays as it was
  }

  // A record length that is not a number, or a form the layer does not know,
  // is refused like a bad OPEN keyword, without touching any file.
  if (!reclReadable || !layerForm(field, spec.form)) {
    iostat = platform::IOS_KEYWORD_VALUE_ERROR;
    return;
  }
  spec.recl = recl > 0 ? recl : 0;

  if (backup) backupBeforeNew(full);
  iostat = openAndRewind(unit, spec, word != "APPEND");
  // A run started at the same moment in the same folder may make the file
  // between the backup and the creation (two runs' message logs): that file
  // is moved aside in turn, as any earlier one is, rather than this run
  // failing to start.
  for (int tries = 0; backup && iostat == platform::IOS_FILE_EXISTS && tries < 3; ++tries) {
    backupBeforeNew(full);
    iostat = openAndRewind(unit, spec, word != "APPEND");
  }
}

void UTOPENFMT(int unit, std::string_view directory, std::string_view name, std::string_view extension,
               std::string_view status, int& iostat) {
  std::string word(status.substr(0, std::min<std::size_t>(status.size(), 10)));
  if (trimBlanks(word) == "NEW") word = "PRINT";
  UTOPEN(unit, directory, name, extension, word, "FORMATTED", iostat);
}

void UTOPENDA(int unit, std::string_view directory, std::string_view name, std::string_view extension,
              std::string_view status, int recordLength, std::string_view form, int& iostat) {
  const std::string full = fullFileName(directory, name, extension);

  UnitOpenSpec spec;
  spec.file = full;
  spec.access = UnitAccess::Direct;
  if (!layerForm(form, spec.form)) {
    iostat = platform::IOS_KEYWORD_VALUE_ERROR;
    return;
  }
  // Callers count unformatted records in 4-byte words; the layer counts bytes.
  long long recl = recordLength;
  if (trimBlanks(form) == "UNFORMATTED") recl *= 4;
  if (recl <= 0 || recl > INT_MAX) {
    iostat = platform::IOS_KEYWORD_VALUE_ERROR;
    return;
  }
  spec.recl = static_cast<int>(recl);

  const std::string_view word = trimBlanks(status);
  const std::string w = unitUpper(word);
  if (word == "SCRATCH") {
    spec.status = UnitStatus::Scratch;
    spec.file.clear();
  } else if (word == "NEW") {
    backupBeforeNew(full);
    spec.status = UnitStatus::New;
  } else if (w == "OLD") {
    spec.status = UnitStatus::Old;
  } else if (w == "NEW") {
    spec.status = UnitStatus::New;
  } else if (w == "UNKNOWN") {
    spec.status = UnitStatus::Unknown;
  } else if (w == "REPLACE") {
    spec.status = UnitStatus::Replace;
  } else if (w == "SCRATCH") {
    spec.status = UnitStatus::Scratch;
    spec.file.clear();
  } else {
    iostat = platform::IOS_KEYWORD_VALUE_ERROR;
    return;
  }
  iostat = platform::unitOpen(unit, spec);
}

void UTDARW(std::string_view mode, int unit, int record, std::span<int> words, int& status) {
  const std::string_view m = trimBlanks(mode);
  if (m == "W") {
    status = platform::unitWriteDirect(unit, record, std::as_bytes(words));
  } else if (m == "R") {
    status = platform::unitReadDirect(unit, record, std::as_writable_bytes(words));
    if (status == platform::IOS_EOF) status = -3;
  } else {
    status = -999;
  }
}

void UTCLOSE(int unit, int& iostat) { iostat = platform::unitClose(unit, true); }

void UTCLOSEDA(int unit, int& iostat) { iostat = platform::unitClose(unit, true); }

void UTCLOSE1(int unit, int& status) { status = platform::unitClose(unit, true); }

void UTBACKUP(std::string_view name, std::string_view backupName, int& status) {
  const std::string_view from = trimBlanksNul(name);
  const std::string_view to = trimBlanksNul(backupName);
  if (from.size() > static_cast<std::size_t>(UT_MAX_PATH) ||
      to.size() > static_cast<std::size_t>(UT_MAX_PATH)) {
    status = -2;
    return;
  }
  const std::string fromName(from);
  const std::string toName(to);
  struct stat file {};
  if (::stat(fromName.c_str(), &file) != 0) {
    status = (errno == ENOENT || errno == ENOTDIR) ? 1 : 0;
    return;
  }
  // Never delete the file itself when the backup name is another name for it.
  struct stat old {};
  if (::lstat(toName.c_str(), &old) == 0 && !(old.st_dev == file.st_dev && old.st_ino == file.st_ino))
    std::remove(toName.c_str());
  status = std::rename(fromName.c_str(), toName.c_str()) == 0 ? 0 : -1;
}

void UTIOSTXT(int iostat, std::string& text) {
  std::fill(text.begin(), text.end(), ' ');
  const std::string number = fortranI(iostat, 6);
  for (std::string_view entry : kIoStatusTexts) {
    if (entry.substr(0, 6) == number) {
      std::string padded(entry);
      padded.resize(kIoStatusWidth, ' ');
      unitPutText(text, 0, padded);
      return;
    }
  }
  unitPutText(text, 0, "OPERATING SYSTEM MESSAGE NO.:");
  if (text.size() >= 36) unitPutText(text, 30, number);
}

void UTPACK4(std::span<int> words, std::string_view text) {
  // Word k (from 0) holds characters 4k to 4k+3 (from 0), the first in the
  // most significant byte.
  for (std::size_t k = 0; k < words.size(); ++k) {
    unsigned word = 0;
    for (std::size_t j = 0; j < 4; ++j) {
      const std::size_t i = 4 * k + j;
      const unsigned char c = i < text.size() ? static_cast<unsigned char>(text[i]) : ' ';
      word = (word << 8) | (c & 0x7Fu);
    }
    words[k] = static_cast<int>(word);  // at most 0x7F7F7F7F
  }
}

void UTUNPACK4(std::string& text, std::span<const int> words) {
  std::fill(text.begin(), text.end(), ' ');
  const std::size_t n = std::min(words.size(), (text.size() + 3) / 4);
  for (std::size_t k = 0; k < n; ++k) {
    const unsigned word = static_cast<unsigned>(words[k]);
    for (std::size_t j = 0; j < 4; ++j) {
      const std::size_t i = 4 * k + j;
      if (i < text.size()) text[i] = static_cast<char>((word >> (8 * (3 - j))) & 0xFFu);
    }
  }
}

int UTLASTBS(const char* path) {
  if (path == nullptr) return -1;
  const char* last = std::strrchr(path, '/');
  return last == nullptr ? -1 : static_cast<int>(last - path);
}

int UTEXTPOS(const char* path) {
  if (path == nullptr) return -1;
  const int slash = UTLASTBS(path);
  const char* point = std::strchr(path + slash + 1, '.');
  return point == nullptr ? -1 : static_cast<int>(point - path);
}

std::optional<std::string> UTDIRPART(const char* path) {
  const int slash = UTLASTBS(path);
  if (slash < 0) return std::nullopt;
  return std::string(path, static_cast<std::size_t>(slash) + 1);
}

std::optional<std::string> UTBASENM(const char* path) {
  if (path == nullptr) return std::nullopt;
  const std::size_t start = static_cast<std::size_t>(UTLASTBS(path) + 1);
  const int point = UTEXTPOS(path);
  if (point < 0) return std::string(path + start);
  if (static_cast<std::size_t>(point) == start) return std::nullopt;
  return std::string(path + start, static_cast<std::size_t>(point) - start);
}

int UTACCESS(const char* path, const char* mode) {
  if (path == nullptr) return 0;
  int how = 0;
  for (const char* c = mode; c != nullptr && *c != '\0'; ++c) {
    if (*c == 'R' || *c == 'r' || *c == 'X' || *c == 'x') how |= R_OK;
    if (*c == 'W' || *c == 'w') how |= W_OK;
  }
  return ::access(path, how == 0 ? F_OK : how) == 0 ? 1 : 0;
}

std::optional<std::string> UTGETCWD() {
  for (std::size_t size = 50; size <= 950; size += 50) {
    std::vector<char> buffer(size);
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) return std::string(buffer.data());
  }
  return std::nullopt;
}

}  // namespace kestra
