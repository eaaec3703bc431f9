// The machine and the user: host name, login name, processor type number and
// the kernel's version in the system text's shape.
#include "platform/system_info.hpp"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <pwd.h>
#include <string_view>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

namespace kestra::platform {
namespace {

// The leading decimal number of text from position at, advancing at past it
// and past one following separator; 0 when no digit stands there.
unsigned readNumber(std::string_view text, std::size_t& at) {
  unsigned value = 0;
  bool any = false;
  while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
    // Further digits are passed over but no longer counted once the value reaches 100000000. The
    // largest result is therefore 999999999, which cannot overflow 32 bits.
    if (value < 100000000U) value = value * 10U + static_cast<unsigned>(text[at] - '0');
    ++at;
    any = true;
  }
  // A dot is passed only after a number. In "6.1-rc2" the third call stands at "-", finds no digit
  // and gives 0.
  if (any && at < text.size() && text[at] == '.') ++at;
  return value;
}

}  // namespace

std::optional<std::string> computerName(int capacity) {
  if (capacity < 2) return std::nullopt;
  char buffer[HOST_NAME_MAX + 1] = {};
  if (::gethostname(buffer, sizeof buffer) != 0) return std::nullopt;
  // A host name that was cut to fit may come back without a terminator, so the last byte is set
  // before the buffer is read as text.
  buffer[HOST_NAME_MAX] = '\0';
  std::string name(buffer);
  if (name.empty()) return std::nullopt;
  if (name.size() > static_cast<std::size_t>(capacity - 1))
    name.resize(static_cast<std::size_t>(capacity - 1));
  return name;
}

std::optional<std::string> loginName(int capacity) {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when it has no limit to report; the floor also keeps that from turning into
  // a huge size.
  if (size < 1024) size = 1024;
  std::vector<char> buffer(static_cast<std::size_t>(size));
  passwd entry{};
  passwd* found = nullptr;
  for (;;) {
    const int rc = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found);
    // ERANGE means the entry did not fit. The buffer doubles until it holds at least 1 MiB; any
    // other result ends the loop, and a failure leaves found null.
    if (rc == ERANGE && buffer.size() < (1U << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    break;
  }
  if (found == nullptr || found->pw_name == nullptr || found->pw_name[0] == '\0') return std::nullopt;
  std::string name(found->pw_name);
  // A name that is too long is refused, not cut as the host name is, since a shortened login name
  // could be another user's.
  if (capacity < 1 || name.size() > static_cast<std::size_t>(capacity - 1)) return std::nullopt;
  return name;
}

int processorTypeNumber() {
  utsname id{};
  if (::uname(&id) != 0) return 0;
  return processorTypeNumber(id.machine);
}

int processorTypeNumber(std::string_view machine) {
  if (machine == "x86_64" || machine == "amd64") return 8664;
  if (machine == "ia64") return 2200;
  if (machine == "i386") return 386;
  if (machine == "i486") return 486;
  if (machine == "i586" || machine == "i686") return 586;
  return 0;
}

std::string systemVersionText() {
  utsname id{};
  if (::uname(&id) != 0) return "Unknown 0.0 [0]";
  return systemVersionText(id.sysname, id.release);
}

std::string systemVersionText(std::string_view kernelName, std::string_view release) {
  std::size_t at = 0;
  // The three calls share the position, so they stand in separate statements: as arguments of one
  // call their order would be unspecified.
  const unsigned major = readNumber(release, at);
  const unsigned minor = readNumber(release, at);
  const unsigned patch = readNumber(release, at);
  // Three numbers of at most 9 digits with their punctuation take 32 characters and a terminator,
  // so 48 is enough.
  char numbers[48];
  std::snprintf(numbers, sizeof numbers, " %u.%u [%u]", major, minor, patch);
  return std::string(kernelName.empty() ? std::string_view("Unknown") : kernelName) + numbers;
}

}  // namespace kestra::platform
