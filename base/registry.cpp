// The call-by-name registry, the version-record readers, the conversions
// between the two text conventions and the command interpreter (INVOKR).
#include "base/registry.hpp"

#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <unordered_map>

#include "base/text/blank_text.hpp"
#include "platform/process.hpp"

extern char** environ;

namespace kestra {

namespace {

// Kind-1 names are compared over this many characters, ignoring case.
constexpr std::size_t CASE_BLIND_LENGTH = 95;

struct InvokrState {
  // Entries are owned here and linked in registration order; a pointer handed
  // out by IvkFindEntry stays valid for the whole run.
  std::vector<std::unique_ptr<IvkEntry>> owned;
  IvkEntry* head = nullptr;
  IvkEntry* tail = nullptr;
  int versionCount = 0;  // number n of the next "VERSION_" + n
  int lastStatus = 0;
  // Commands started without waiting; reaped when they have ended so that
  // they do not linger as zombies.
  std::vector<pid_t> unwaited;
  // What each name asked for was found as, and the kind of its routine: the
  // callbacks are called by name thousands of times a run, and the search
  // compares every entry before them ignoring case. The answers depend only on
  // the entries, which change only by registration and reset: both forget
  // them all.
  struct Found {
    IvkEntry* entry = nullptr;
    int kind = 0;
  };
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
  };
  std::unordered_map<std::string, Found, NameHash, std::equal_to<>> found;
};

InvokrState& registryState() {
  static InvokrState s;
  return s;
}

bool sameCaseBlind(std::string_view a, std::string_view b) {
  a = a.substr(0, std::min(a.size(), CASE_BLIND_LENGTH));
  b = b.substr(0, std::min(b.size(), CASE_BLIND_LENGTH));
  if (a.size() != b.size()) return false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    if (std::toupper(static_cast<unsigned char>(a[k])) != std::toupper(static_cast<unsigned char>(b[k]))) {
      return false;
    }
  }
  return true;
}

void fillField(std::string& field, std::string_view text) {
  const std::size_t width = field.size();
  field.assign(width, ' ');
  field.replace(0, std::min(width, text.size()), text.substr(0, std::min(width, text.size())));
}

void reapFinished() {
  auto& pids = registryState().unwaited;
  std::erase_if(pids, [](pid_t pid) {
    int status = 0;
    const pid_t r = waitpid(pid, &status, WNOHANG);
    return r == pid || (r < 0 && errno == ECHILD);
  });
}

}  // namespace

// ---- Registry -----------------------------------------------------------------

namespace {
IvkEntry* searchEntry(std::string_view wanted) {
  for (IvkEntry* e = registryState().head; e != nullptr; e = e->next) {
    if (e->name == wanted) return e;
    if (e->kind == 1 && sameCaseBlind(e->name, wanted)) return e;
  }
  return nullptr;
}

const InvokrState::Found& findEntry(std::string_view wanted) {
  auto& found = registryState().found;
  if (auto at = found.find(wanted); at != found.end()) return at->second;
  InvokrState::Found answer;
  answer.entry = searchEntry(wanted);
  if (answer.entry != nullptr) answer.kind = IvkKindOf(answer.entry->routine);
  return found.emplace(std::string(wanted), answer).first->second;
}
}  // namespace

const IvkEntry* IvkFindEntry(SkText name) { return name ? findEntry(name.view()).entry : nullptr; }

int IvkRegister(IvkRoutine routine, SkText name, int kind) {
  if (!name || name.size() == 0) return 1;
  InvokrState& s = registryState();
  s.found.clear();
  if (IvkEntry* entry = searchEntry(name.view())) {
    entry->routine = routine;
    entry->kind = kind;
    return 0;
  }
  try {
    auto entry = std::make_unique<IvkEntry>();
    entry->name = name.view();
    entry->kind = kind;
    entry->routine = routine;
    s.owned.reserve(s.owned.size() + 1);  // may throw; nothing is linked yet
    IvkEntry* raw = entry.get();
    s.owned.push_back(std::move(entry));
    if (s.tail == nullptr) {
      s.head = raw;
    } else {
      s.tail->next = raw;
    }
    s.tail = raw;
  } catch (const std::bad_alloc&) {
    return -99;
  }
  return 0;
}

IvkRoutine IvkLookup(SkText name) {
  const IvkEntry* e = IvkFindEntry(name);
  return e != nullptr ? e->routine : IvkRoutine{};
}

int IvkKindOf(IvkRoutine routine) {
  for (const IvkEntry* e = registryState().head; e != nullptr; e = e->next) {
    if (e->routine == routine) return e->kind;
  }
  return 0;
}

namespace {
int callAsKind(IvkRoutine routine, int kind, SkText text, int& status) {
  if (!routine) return 1;
  switch (kind) {
    case 1: {
      const IvkTextRoutineF f = routine.textF();
      if (f == nullptr) return 1;  // e.g. a version-record routine
      f(text ? text.view() : std::string_view(" "), status);
      return 0;
    }
    case 2: {
      const IvkTextRoutineC c = routine.textC();
      if (c == nullptr) return 1;
      if (!text) {
        c(nullptr, status);
      } else {
        const std::string terminated(text.view());
        c(terminated.c_str(), status);
      }
      return 0;
    }
    default:
      return 1;
  }
}
}  // namespace

int IvkCall(IvkRoutine routine, SkText text, int& status) {
  if (!routine) return 1;
  return callAsKind(routine, IvkKindOf(routine), text, status);
}

int IvkCallByName(SkText name, SkText text, int& status) {
  if (!name) return 1;
  const InvokrState::Found& found = findEntry(name.view());
  if (found.entry == nullptr) return 1;
  // The kind is that of the first entry holding the routine, as IvkCall
  // finds it.
  return callAsKind(found.entry->routine, found.kind, text, status);
}

// ---- Entries for blank-padded callers -------------------------------------------

void IVKREGF(IvkRoutine routine, std::string_view name, int& status) {
  const std::optional<std::string> cname = IvkFToC(name);
  if (!cname) {
    status = -99;
    return;
  }
  status = IvkRegister(routine, *cname, 1);
}

void IVKFINDF(std::string_view name, IvkRoutine& routine, int& status) {
  routine = IvkRoutine{};
  const std::optional<std::string> cname = IvkFToC(name);
  if (!cname) {
    status = -99;
    return;
  }
  routine = IvkLookup(*cname);
  status = routine ? 0 : 1;
}

void IVKCALLVR(IvkRoutine routine, std::string& name, std::string& description, std::string& version,
               std::string& compilerTag, std::string& remark, std::string& date) {
  const IvkVersionRoutine vr = routine.version();
  if (vr == nullptr) {
    registryState().lastStatus = 1;
    return;
  }
  vr(name, description, version, compilerTag, remark, date);
  registryState().lastStatus = 0;
}

void IVKSTATUS(int operation, int& value) {
  if (operation == 1) {
    value = registryState().lastStatus;
  } else if (operation == 2) {
    registryState().lastStatus = value;
  }
}

void REGVRS(IvkVersionRoutine routine) {
  InvokrState& s = registryState();
  // "VERSION_" and the number in as many digits as it has, in a 20-character
  // blank-padded text.
  std::string name = "VERSION_" + std::to_string(s.versionCount);
  name.resize(std::max<std::size_t>(name.size(), 20), ' ');
  int status = 0;
  IVKREGF(routine, name, status);
  if (status == 0) ++s.versionCount;
}

void GETVRSALL(std::string_view name, std::string& p, std::string& s, std::string& v, std::string& i,
               std::string& r, std::string& d) {
  IvkRoutine routine;
  int status = 0;
  IVKFINDF(name, routine, status);
  if (status != 0) {
    registryState().lastStatus = 1;
    for (std::string* field : {&p, &s, &v, &i, &r, &d}) field->assign(field->size(), ' ');
    return;
  }
  IVKCALLVR(routine, p, s, v, i, r, d);
}

void GETVRS(std::string_view name, std::string_view selector, std::string& out) {
  std::string p(VRS_NAME_WIDTH, ' ');
  std::string s(VRS_DESCRIPTION_WIDTH, ' ');
  std::string v(VRS_VERSION_WIDTH, ' ');
  std::string i(VRS_COMPILER_WIDTH, ' ');
  std::string r(VRS_REMARK_WIDTH, ' ');
  std::string d(VRS_DATE_WIDTH, ' ');
  GETVRSALL(name, p, s, v, i, r, d);
  const char which = selector.empty() ? ' ' : selector.front();
  const std::string* field = nullptr;
  switch (which) {
    case 'P':
      field = &p;
      break;
    case 'S':
      field = &s;
      break;
    case 'V':
      field = &v;
      break;
    case 'I':
      field = &i;
      break;
    case 'R':
      field = &r;
      break;
    case 'D':
      field = &d;
      break;
    default:
      break;
  }
  fillField(out, field != nullptr ? std::string_view(*field) : std::string_view("Error in GETVRS"));
}

std::optional<std::string> IvkVersionField(SkText name, SkText selector) {
  if (!name || !selector) return std::nullopt;
  if (IvkFindEntry(name) == nullptr) return std::nullopt;
  try {
    std::string work(VRS_DESCRIPTION_WIDTH, ' ');
    GETVRS(name.view(), selector.view(), work);
    return IvkFToC(work);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

void VrsWrite(const VRSREC& record, std::string& name, std::string& description, std::string& version,
              std::string& compilerTag, std::string& remark, std::string& date) {
  fillField(name, record.name);
  fillField(description, record.description);
  fillField(version, record.version);
  fillField(compilerTag, record.compilerTag);
  fillField(remark, record.remark);
  fillField(date, record.date);
}

// ---- Text conversion ---------------------------------------------------------------

std::optional<std::string> IvkFToC(std::string_view text) {
  if (text.empty()) return std::string();
  std::string_view kept = trimBlanks(text);
  if (kept.empty()) kept = text.substr(0, 1);
  try {
    return std::string(kept);
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

int IvkCToF(SkText text, int length, std::string& out) {
  const std::size_t width = length > 0 ? static_cast<std::size_t>(length) : 0;
  out.assign(width, ' ');
  const std::string_view t = text.view();  // empty for a missing text
  const std::size_t n = std::min(width, t.size());
  out.replace(0, n, t.substr(0, n));
  return t.size() > width ? 1 : 0;
}

std::optional<std::vector<std::string>> IvkFArrayToC(int count, std::string_view texts, int width) {
  if (count <= 0 || width <= 0) return std::nullopt;
  try {
    std::vector<std::string> result;
    result.reserve(static_cast<std::size_t>(count));
    const std::string blanks(static_cast<std::size_t>(width), ' ');
    for (int k = 0; k < count; ++k) {
      const std::size_t start = static_cast<std::size_t>(k) * static_cast<std::size_t>(width);
      std::string field = start < texts.size() ? std::string(texts.substr(start, width)) : "";
      field.resize(static_cast<std::size_t>(width), ' ');
      std::optional<std::string> c = IvkFToC(field);
      if (!c) return std::nullopt;
      result.push_back(std::move(*c));
    }
    return result;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

namespace {
template <class Texts, class Pointer>
int cArrayToF(const Texts& texts, int width, std::string& out, Pointer pointerOf) {
  const std::size_t w = width > 0 ? static_cast<std::size_t>(width) : 0;
  out.assign(texts.size() * w, ' ');
  int cut = 0;
  std::string field;
  for (std::size_t k = 0; k < texts.size(); ++k) {
    cut += IvkCToF(pointerOf(texts[k]), static_cast<int>(w), field);
    out.replace(k * w, w, field);
  }
  return cut;
}
}  // namespace

int IvkCArrayToF(std::span<const char* const> texts, int width, std::string& out) {
  return cArrayToF(texts, width, out, [](const char* t) { return SkText(t); });
}

int IvkCArrayToF(std::span<const std::string> texts, int width, std::string& out) {
  return cArrayToF(texts, width, out, [](const std::string& t) { return SkText(t); });
}

void IvkTrimRight(std::string& buffer, int length) {
  const std::size_t end = length > 0 ? static_cast<std::size_t>(length) : 0;
  if (end < buffer.size()) buffer.resize(end);
  // A zero inside the buffer ends the text as it would for a terminated text.
  const std::size_t zero = buffer.find('\0');
  if (zero != std::string::npos) buffer.resize(zero);
  while (!buffer.empty() && std::isspace(static_cast<unsigned char>(buffer.back()))) {
    buffer.pop_back();
  }
}

std::optional<std::string> IvkStrDup(SkText text) {
  if (!text) return std::nullopt;
  try {
    return std::string(text.view());
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

// ---- Command interpreter ----------------------------------------------------------

// The system's command interpreter on this platform is /bin/sh: it takes the
// place of cmd.exe (or command.com) in the Windows system directory, and "-c"
// the place of "/C". The command goes to the shell as one argument of its own
// rather than through a fixed-size command-line buffer, so its length is
// bounded only by what the system takes for one argument; the child runs in
// the program's current directory (it inherits it) and shows no window of its
// own. The exit status is read with waitpid instead of polling for an exit
// code that a command could also return.
int IvkRunShell(SkText command, int noWait) {
  reapFinished();
  if (!command) {
    std::fprintf(stderr, "IvkRunShell: no command line given\n");
    return -1;
  }
  // The command shares our standard streams: what we wrote must come first.
  std::cout.flush();
  std::fflush(nullptr);

  char shell[] = "/bin/sh";
  char flag[] = "-c";
  std::string line(command.view());
  char* argv[] = {shell, flag, line.data(), nullptr};
  pid_t pid = 0;
  const int rc = platform::spawnWithDefaultSignals(pid, shell, argv);
  if (rc != 0) {
    if (rc == E2BIG) {
      std::fprintf(stderr, "IvkRunShell: command line of %zu characters is too long; not run\n", line.size());
    } else {
      std::fprintf(stderr, "IvkRunShell: cannot start %s: %s\n", shell, std::strerror(rc));
    }
    return -1;
  }
  if (noWait != 0) {
    registryState().unwaited.push_back(pid);
    return 0;
  }
  int status = 0;
  pid_t r = 0;
  do {
    r = waitpid(pid, &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r != pid) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

void IvkReset() {
  InvokrState& s = registryState();
  s.head = nullptr;
  s.tail = nullptr;
  s.owned.clear();
  s.found.clear();
  s.versionCount = 0;
  s.lastStatus = 0;
}

}  // namespace kestra
