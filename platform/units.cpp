// Record files by unit number: the connection table and the record formats.
//
// Unformatted sequential records are written as a 4-byte byte count, the
// bytes, and the count again (native byte order), so that a reader can check
// the frame and detect a damaged file.
#include "platform/units.hpp"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace kestra::platform {
namespace {

enum class LastOp { None, Read, Write };

struct Connection {
  std::FILE* file = nullptr;
  std::string name;
  UnitAccess access = UnitAccess::Sequential;
  UnitForm form = UnitForm::Formatted;
  bool readOnly = false;
  bool scratch = false;
  bool standard = false;  // one of the preconnected standard streams
  bool console = false;   // flush after every record
  int recl = 0;
  LastOp last = LastOp::None;
};

std::map<int, Connection>& table() {
  static std::map<int, Connection> units;
  return units;
}

Connection standardConnection(int unit) {
  Connection c;
  c.standard = true;
  c.console = true;
  if (unit == 5) {
    c.file = stdin;
    c.readOnly = true;
  } else {
    c.file = unit == 6 ? stdout : stderr;
  }
  return c;
}

UnitFaultCheck& faultCheck() {
  static UnitFaultCheck check;
  return check;
}

// The status an installed fault check gives the operation (IOS_OK without one).
int injectedFault(int unit, UnitOperation operation) {
  const UnitFaultCheck& check = faultCheck();
  return check ? check(unit, operation) : IOS_OK;
}

bool isStandardUnit(int unit) { return unit == 0 || unit == 5 || unit == 6; }

// The connection of a unit; the standard units are connected lazily so that
// closing a file on one of them gives the standard stream back.
Connection* find(int unit) {
  auto& units = table();
  auto it = units.find(unit);
  if (it != units.end()) return &it->second;
  if (isStandardUnit(unit)) return &units.emplace(unit, standardConnection(unit)).first->second;
  return nullptr;
}

int fromErrno(int err) {
  switch (err) {
    case ENOENT: return IOS_FILE_NOT_FOUND;
    case EEXIST: return IOS_FILE_EXISTS;
    case EACCES:
    case EPERM: return IOS_ACCESS_NOT_ALLOWED;
    case EROFS: return IOS_WRITE_TO_READONLY;
    case EMFILE:
    case ENFILE: return IOS_TOO_MANY_OPEN;
    case ENOSPC: return IOS_NO_SPACE;
    case ENAMETOOLONG:
    case EISDIR:
    case ENOTDIR: return IOS_FILE_NAME_ERROR;
    default: return IOS_OPEN_FAILURE;
  }
}

// C streams need a positioning call between a read and a write.
void switchTo(Connection& c, LastOp op) {
  if (c.last != LastOp::None && c.last != op && !c.standard) std::fseek(c.file, 0, SEEK_CUR);
  c.last = op;
}

int closeConnection(Connection& c, bool keep) {
  int status = IOS_OK;
  if (c.standard) {
    std::fflush(c.file);
    return status;
  }
  if (std::fclose(c.file) != 0) status = IOS_CLOSE_ERROR;
  c.file = nullptr;
  if (!keep && !c.scratch && !c.name.empty() && std::remove(c.name.c_str()) != 0 && status == IOS_OK)
    status = IOS_CLOSE_ERROR;
  return status;
}

}  // namespace

int unitOpen(int unit, const UnitOpenSpec& spec) {
  if (unit < 0 || unit > MAX_UNIT) return IOS_INVALID_UNIT;
  if (spec.access == UnitAccess::Direct && spec.recl <= 0) return IOS_KEYWORD_VALUE_ERROR;
  if (spec.recl < 0) return IOS_KEYWORD_VALUE_ERROR;
  if (spec.status != UnitStatus::Scratch && spec.file.empty()) return IOS_FILE_NAME_ERROR;
  if (spec.readOnly && spec.status != UnitStatus::Old && spec.status != UnitStatus::Unknown)
    return IOS_KEYWORD_VALUE_ERROR;

  unitClose(unit);

  Connection c;
  c.access = spec.access;
  c.form = spec.form;
  c.readOnly = spec.readOnly;
  c.recl = spec.recl;
  if (spec.status == UnitStatus::Scratch) {
    c.file = std::tmpfile();
    if (c.file == nullptr) return fromErrno(errno);
    c.scratch = true;
  } else {
    int flags = spec.readOnly ? O_RDONLY : O_RDWR;
    switch (spec.status) {
      case UnitStatus::Old: break;
      case UnitStatus::New: flags |= O_CREAT | O_EXCL; break;
      case UnitStatus::Unknown: flags |= spec.readOnly ? 0 : O_CREAT; break;
      case UnitStatus::Replace: flags |= O_CREAT | O_TRUNC; break;
      case UnitStatus::Scratch: break;
    }
    int fd = ::open(spec.file.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) return fromErrno(errno);
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd);
      return IOS_FILE_NAME_ERROR;
    }
    c.file = ::fdopen(fd, spec.readOnly ? "rb" : "r+b");
    if (c.file == nullptr) {
      int err = errno;
      ::close(fd);
      return fromErrno(err);
    }
    c.name = spec.file;
  }
  if (spec.append && spec.access == UnitAccess::Sequential) std::fseek(c.file, 0, SEEK_END);
  table()[unit] = c;
  return IOS_OK;
}

int unitClose(int unit, bool keep) {
  auto& units = table();
  auto it = units.find(unit);
  if (it == units.end()) return IOS_OK;
  const int fault = injectedFault(unit, UnitOperation::Close);
  // A close that fails loses what the stream still held, as a full disk would.
  if (fault != IOS_OK && !it->second.standard) __fpurge(it->second.file);
  int status = closeConnection(it->second, keep);
  units.erase(it);
  return fault != IOS_OK ? fault : status;
}

int unitRewind(int unit) {
  Connection* c = find(unit);
  if (c == nullptr) return IOS_NOT_CONNECTED;
  if (c->standard) return IOS_OK;
  std::clearerr(c->file);
  if (std::fseek(c->file, 0, SEEK_SET) != 0) return IOS_READ_ERROR;
  c->last = LastOp::None;
  return IOS_OK;
}

int unitFlush(int unit) {
  Connection* c = find(unit);
  if (c == nullptr) return IOS_NOT_CONNECTED;
  if (const int fault = injectedFault(unit, UnitOperation::Flush); fault != IOS_OK) return fault;
  return std::fflush(c->file) == 0 ? IOS_OK : IOS_WRITE_ERROR;
}

bool unitIsOpen(int unit) { return find(unit) != nullptr; }

std::string unitFileName(int unit) {
  Connection* c = find(unit);
  return c == nullptr ? std::string() : c->name;
}

int unitRecordLength(int unit) {
  Connection* c = find(unit);
  return c == nullptr ? 0 : c->recl;
}

int unitWriteLine(int unit, std::string_view record) {
  Connection* c = find(unit);
  if (c == nullptr) return IOS_NOT_CONNECTED;
  if (c->access != UnitAccess::Sequential || c->form != UnitForm::Formatted) return IOS_MIXED_ACCESS;
  if (c->readOnly) return IOS_WRITE_TO_READONLY;
  if (const int fault = injectedFault(unit, UnitOperation::Write); fault != IOS_OK) return fault;
  switchTo(*c, LastOp::Write);
  if ((!record.empty() && std::fwrite(record.data(), 1, record.size(), c->file) != record.size()) ||
      std::fputc('\n', c->file) == EOF)
    return errno == ENOSPC ? IOS_NO_SPACE : IOS_WRITE_ERROR;
  if (c->console) std::fflush(c->file);
  return IOS_OK;
}

int unitReadLine(int unit, std::string& record) {
  Connection* c = find(unit);
  if (c == nullptr) return IOS_NOT_CONNECTED;
  if (c->access != UnitAccess::Sequential || c->form != UnitForm::Formatted) return IOS_MIXED_ACCESS;
  switchTo(*c, LastOp::Read);
  record.clear();
  int ch;
  bool any = false;
  while ((ch = std::fgetc(c->file)) != EOF) {
    any = true;
    if (ch == '\n') break;
    record.push_back(static_cast<char>(ch));
  }
  if (!any) return std::ferror(c->file) ? IOS_READ_ERROR : IOS_EOF;
  if (!record.empty() && record.back() == '\r') record.pop_back();
  return IOS_OK;
}

int unitWriteRecord(int unit, std::span<const std::byte> record) {
  Connection* c = find(unit);
  if (c == nullptr) return IOS_NOT_CONNECTED;
  if (c->access != UnitAccess::Sequential || c->form != UnitForm::Unformatted) return IOS_MIXED_ACCESS;
  if (c->readOnly) return IOS_WRITE_TO_READONLY;
  if (record.size() > 0x7fffffffU) return IOS_INCONSISTENT_RECL;
  if (const int fault = injectedFault(unit, UnitOperation::Write); fault != IOS_OK) return fault;
  switchTo(*c, LastOp::Write);
  std::int32_t n = static_cast<std::int32_t>(record.size());
  if (std::fwrite(&n, sizeof n, 1, c->file) != 1 ||
      (!record.empty() && std::fwrite(record.data(), 1, record.size(), c->file) != record.size()) ||
      std::fwrite(&n, sizeof n, 1, c->file) != 1)
    return errno == ENOSPC ? IOS_NO_SPACE : IOS_WRITE_ERROR;
  return IOS_OK;
}

int unitReadRecord(int unit, std::vector<std::byte>& record) {
  Connection* c = find(unit);
  if (c == nullptr) return IOS_NOT_CONNECTED;
  if (c->access != UnitAccess::Sequential || c->form != UnitForm::Unformatted) return IOS_MIXED_ACCESS;
  switchTo(*c, LastOp::Read);
  std::int32_t n = 0;
  std::size_t got = std::fread(&n, 1, sizeof n, c->file);
  if (got == 0) return std::ferror(c->file) ? IOS_READ_ERROR : IOS_EOF;
  if (got != sizeof n || n < 0) return IOS_BAD_UNFORMATTED;
  // Check the trailing frame before trusting the count with an allocation.
  long here = std::ftell(c->file);
  if (here < 0 || std::fseek(c->file, n, SEEK_CUR) != 0) return IOS_BAD_UNFORMATTED;
  std::int32_t tail = -1;
  if (std::fread(&tail, 1, sizeof tail, c->file) != sizeof tail || tail != n) return IOS_BAD_UNFORMATTED;
  std::fseek(c->file, here, SEEK_SET);
  record.resize(static_cast<std::size_t>(n));
  if (n > 0 && std::fread(record.data(), 1, record.size(), c->file) != record.size()) return IOS_BAD_UNFORMATTED;
  std::fseek(c->file, sizeof tail, SEEK_CUR);
  return IOS_OK;
}

int unitWriteDirect(int unit, int record, std::span<const std::byte> data) {
  Connection* c = find(unit);
  if (c == nullptr) return IOS_NOT_CONNECTED;
  if (c->access != UnitAccess::Direct) return IOS_MIXED_ACCESS;
  if (c->readOnly) return IOS_WRITE_TO_READONLY;
  if (record < 1) return IOS_RECORD_OUT_OF_RANGE;
  if (data.size() > static_cast<std::size_t>(c->recl)) return IOS_INCONSISTENT_RECL;
  if (const int fault = injectedFault(unit, UnitOperation::Write); fault != IOS_OK) return fault;
  c->last = LastOp::Write;
  off_t pos = static_cast<off_t>(record - 1) * c->recl;
  if (::fseeko(c->file, pos, SEEK_SET) != 0) return IOS_WRITE_ERROR;
  std::vector<std::byte> padded(static_cast<std::size_t>(c->recl), std::byte{0});
  if (!data.empty()) std::memcpy(padded.data(), data.data(), data.size());
  if (std::fwrite(padded.data(), 1, padded.size(), c->file) != padded.size())
    return errno == ENOSPC ? IOS_NO_SPACE : IOS_WRITE_ERROR;
  return IOS_OK;
}

int unitReadDirect(int unit, int record, std::span<std::byte> data) {
  Connection* c = find(unit);
  if (c == nullptr) return IOS_NOT_CONNECTED;
  if (c->access != UnitAccess::Direct) return IOS_MIXED_ACCESS;
  if (record < 1) return IOS_RECORD_OUT_OF_RANGE;
  if (data.size() > static_cast<std::size_t>(c->recl)) return IOS_INCONSISTENT_RECL;
  c->last = LastOp::Read;
  if (std::fflush(c->file) != 0) return IOS_WRITE_ERROR;
  struct stat st {};
  if (::fstat(::fileno(c->file), &st) != 0) return IOS_READ_ERROR;
  off_t pos = static_cast<off_t>(record - 1) * c->recl;
  if (pos + c->recl > st.st_size) return IOS_EOF;
  if (::fseeko(c->file, pos, SEEK_SET) != 0) return IOS_READ_ERROR;
  if (std::fread(data.data(), 1, data.size(), c->file) != data.size()) return IOS_READ_ERROR;
  return IOS_OK;
}

void unitSetFaultCheck(UnitFaultCheck check) { faultCheck() = std::move(check); }

void unitsCloseAll() {
  auto& units = table();
  for (auto& [unit, c] : units) closeConnection(c, true);
  units.clear();
  std::fflush(stdout);
  std::fflush(stderr);
}

}  // namespace kestra::platform
