// Record files by unit number: the connection table and the record formats.
//
// Unformatted sequential records are written as a 4-byte byte count, the
// bytes, and the count again (native byte order), so that a reader can check
// the frame and detect a damaged file.
//
// Direct-access records go straight to the descriptor with pread/pwrite; the
// stream of a direct-access connection is never used for its data, so there
// is nothing to flush between a write and a read. Locks are open-file-
// description locks (F_OFD_SETLK): they belong to one opening, so a second
// opening in the same process conflicts like one in another process, and a
// shared lock turns into an exclusive one without being dropped in between.
#include "platform/units.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <stdio_ext.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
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
  // The status of a failed write of the stream's buffer: the records it held
  // are gone, so later ones are refused (a file with a gap in the middle
  // would pass for whole) until a flush or the close has reported the loss.
  int lost = IOS_OK;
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

FileFaultCheck& fileFaultCheck() {
  static FileFaultCheck check;
  return check;
}

int injectedFileFault(const std::string& file, FileOperation operation) {
  const FileFaultCheck& check = fileFaultCheck();
  return check ? check(file, operation) : IOS_OK;
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// NAME when it leads to the file of descriptor FD, else "".
std::string ifSameFile(const std::string& name, int fd) {
  struct stat byName {};
  struct stat byFd {};
  if (name.empty() || ::stat(name.c_str(), &byName) != 0 || ::fstat(fd, &byFd) != 0) return {};
  return sameFile(byName, byFd) ? name : std::string();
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
    case ENOENT:
      return IOS_FILE_NOT_FOUND;
    case EEXIST:
      return IOS_FILE_EXISTS;
    case EACCES:
    case EPERM:
      return IOS_ACCESS_NOT_ALLOWED;
    case EROFS:
      return IOS_WRITE_TO_READONLY;
    case EMFILE:
    case ENFILE:
      return IOS_TOO_MANY_OPEN;
    case ENOSPC:
      return IOS_NO_SPACE;
    case ENAMETOOLONG:
    case EISDIR:
    case ENOTDIR:
      return IOS_FILE_NAME_ERROR;
    default:
      return IOS_OPEN_FAILURE;
  }
}

// C streams need a positioning call between a read and a write.
void switchTo(Connection& c, LastOp op) {
  if (c.last != LastOp::None && c.last != op && !c.standard) std::fseek(c.file, 0, SEEK_CUR);
  c.last = op;
}

int ioError(int err, int fallback) { return err == ENOSPC ? IOS_NO_SPACE : fallback; }

// Reads or writes all of BUF at OFFSET, resuming after short transfers and
// interruptions. Returns the bytes moved (short only at the end of file) or -1.
long long readAt(int fd, std::byte* buf, std::size_t n, off_t offset) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t got = ::pread(fd, buf + done, n - done, offset + static_cast<off_t>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return -1;
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  return static_cast<long long>(done);
}

bool writeAt(int fd, const std::byte* buf, std::size_t n, off_t offset) {
  std::size_t done = 0;
  while (done < n) {
    const ssize_t put = ::pwrite(fd, buf + done, n - done, offset + static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

// A stream whose buffer could not be written may have put part of it on the
// disk, so that the file ends inside a record. A formatted file is cut back
// to the end of its last whole record (cutting needs no room on the disk),
// so that it holds whole lines only; the stream goes on from there.
void cutTornRecord(Connection& c) {
  if (c.standard || c.form != UnitForm::Formatted || c.access != UnitAccess::Sequential) return;
  const int fd = ::fileno(c.file);
  struct stat st {};
  const off_t end = ::lseek(fd, 0, SEEK_CUR);
  // Only the end of a regular file: records after the position are not ours.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || end <= 0 || end != st.st_size) return;
  // The torn part is at most what one buffer held: look back that far and a
  // longest record more.
  constexpr off_t kLookBack = 1 << 16;
  std::string tail(static_cast<std::size_t>(std::min(end, kLookBack)), '\0');
  const off_t from = end - static_cast<off_t>(tail.size());
  if (readAt(fd, reinterpret_cast<std::byte*>(tail.data()), tail.size(), from) !=
      static_cast<long long>(tail.size()))
    return;
  const std::size_t lastEnd = tail.rfind('\n');
  if (lastEnd == tail.size() - 1) return;                // nothing torn
  if (lastEnd == std::string::npos && from > 0) return;  // a record longer than the look-back
  const off_t keep = from + (lastEnd == std::string::npos ? 0 : static_cast<off_t>(lastEnd) + 1);
  if (::ftruncate(fd, keep) == 0) std::fseek(c.file, keep, SEEK_SET);
}

// The status of a failed write of a file's stream (errno as the write left
// it): the loss is kept for the later calls and a torn record cut off.
int lostRecords(Connection& c, int err) {
  const int status = ioError(err, IOS_WRITE_ERROR);
  if (c.standard) return status;
  c.lost = status;
  cutTornRecord(c);
  return status;
}

// Writes what the stream holds: a loss kept since the last report, or the
// failure of this write, is reported once and the stream takes records again.
int flushStream(Connection& c) {
  int status = std::exchange(c.lost, IOS_OK);
  if (status == IOS_OK && std::fflush(c.file) != 0) {
    status = lostRecords(c, errno);
    c.lost = IOS_OK;
  }
  return status;
}

int setLock(int fd, UnitLock mode) {
  struct flock fl {};
  fl.l_type = mode == UnitLock::Exclusive ? F_WRLCK : (mode == UnitLock::Shared ? F_RDLCK : F_UNLCK);
  fl.l_whence = SEEK_SET;
  fl.l_start = 0;
  fl.l_len = 0;  // the whole file, however long it grows
  if (::fcntl(fd, F_OFD_SETLK, &fl) == 0) return IOS_OK;
  return (errno == EAGAIN || errno == EACCES) ? IOS_FILE_LOCKED : IOS_OPEN_FAILURE;
}

// Makes FILE anew, already locked exclusively when it appears under its
// name: it is made under a name of this process, locked, and then linked to
// FILE, which fails when FILE exists (another opening made it first).
int createLocked(const std::string& file, int& fd) {
  const std::string own = file + ".new-" + std::to_string(::getpid());
  fd = ::open(own.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return fromErrno(errno);
  int status = setLock(fd, UnitLock::Exclusive);
  if (status == IOS_OK && ::link(own.c_str(), file.c_str()) != 0) status = fromErrno(errno);
  ::unlink(own.c_str());
  if (status != IOS_OK) {
    ::close(fd);
    fd = -1;
  }
  return status;
}

int closeConnection(Connection& c, bool keep) {
  int status = IOS_OK;
  if (c.standard) {
    std::fflush(c.file);
    return status;
  }
  // A loss not yet reported, or the buffer that cannot be written now, is
  // the close's failure: the file does not hold all that was written to it.
  if (c.lost != IOS_OK)
    status = c.lost;
  else if (std::fflush(c.file) != 0)
    status = lostRecords(c, errno);
  if (std::fclose(c.file) != 0 && status == IOS_OK) status = IOS_CLOSE_ERROR;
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
      case UnitStatus::Old:
        break;
      case UnitStatus::New:
        flags |= O_CREAT | O_EXCL;
        break;
      case UnitStatus::Unknown:
        flags |= spec.readOnly ? 0 : O_CREAT;
        break;
      case UnitStatus::Replace:
        flags |= O_CREAT | O_TRUNC;
        break;
      case UnitStatus::Scratch:
      case UnitStatus::NewLocked:
        break;
    }
    int fd = -1;
    if (spec.status == UnitStatus::NewLocked) {
      const int status = createLocked(spec.file, fd);
      if (status != IOS_OK) return status;
    } else {
      fd = ::open(spec.file.c_str(), flags | O_CLOEXEC, 0666);
    }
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
  return flushStream(*c);
}

bool unitIsOpen(int unit) { return find(unit) != nullptr; }

std::string unitFileName(int unit) {
  Connection* c = find(unit);
  return c == nullptr ? std::string() : c->name;
}

std::string unitRealFileName(int unit) {
  Connection* c = find(unit);
  if (c == nullptr || c->standard || c->scratch || c->file == nullptr) return {};
  const int fd = ::fileno(c->file);
  // The name the system keeps for the open file is the one that cannot have
  // been changed since the opening; the name resolved again is the fallback.
  std::string real;
  std::error_code ec;
  const std::filesystem::path link = "/proc/self/fd/" + std::to_string(fd);
  const std::filesystem::path target = std::filesystem::read_symlink(link, ec);
  if (!ec) real = ifSameFile(target.string(), fd);
  if (real.empty()) {
    const std::filesystem::path canonical = std::filesystem::canonical(c->name, ec);
    if (!ec) real = ifSameFile(canonical.string(), fd);
  }
  return real.empty() ? c->name : real;
}

int unitLinkCount(int unit) {
  Connection* c = find(unit);
  struct stat st {};
  if (c == nullptr || c->standard || c->file == nullptr || ::fstat(::fileno(c->file), &st) != 0) return -1;
  return static_cast<int>(st.st_nlink);
}

bool unitIsTerminal(int unit) {
  Connection* c = find(unit);
  return c != nullptr && c->file != nullptr && ::isatty(::fileno(c->file)) == 1;
}

std::string unitFolderNotWritable(int unit) {
  const std::string real = unitRealFileName(unit);
  if (real.empty()) return {};
  std::string folder = std::filesystem::path(real).parent_path().string();
  if (folder.empty()) folder = ".";
  return ::access(folder.c_str(), W_OK) == 0 ? std::string() : folder;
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
  if (c->lost != IOS_OK) return c->lost;
  switchTo(*c, LastOp::Write);
  // Held standard output goes first where the two streams share a file.
  if (c->console && c->file == stderr) std::fflush(stdout);
  if ((!record.empty() && std::fwrite(record.data(), 1, record.size(), c->file) != record.size()) ||
      std::fputc('\n', c->file) == EOF)
    return lostRecords(*c, errno);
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
  if (c->lost != IOS_OK) return c->lost;
  switchTo(*c, LastOp::Write);
  std::int32_t n = static_cast<std::int32_t>(record.size());
  if (std::fwrite(&n, sizeof n, 1, c->file) != 1 ||
      (!record.empty() && std::fwrite(record.data(), 1, record.size(), c->file) != record.size()) ||
      std::fwrite(&n, sizeof n, 1, c->file) != 1)
    return lostRecords(*c, errno);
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
  if (n > 0 && std::fread(record.data(), 1, record.size(), c->file) != record.size())
    return IOS_BAD_UNFORMATTED;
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
  const off_t pos = static_cast<off_t>(record - 1) * c->recl;
  const std::size_t recl = static_cast<std::size_t>(c->recl);
  if (data.size() == recl) {
    if (!writeAt(::fileno(c->file), data.data(), recl, pos)) return ioError(errno, IOS_WRITE_ERROR);
    return IOS_OK;
  }
  std::vector<std::byte> padded(recl, std::byte{0});
  if (!data.empty()) std::memcpy(padded.data(), data.data(), data.size());
  if (!writeAt(::fileno(c->file), padded.data(), recl, pos)) return ioError(errno, IOS_WRITE_ERROR);
  return IOS_OK;
}

int unitReadDirect(int unit, int record, std::span<std::byte> data) {
  Connection* c = find(unit);
  if (c == nullptr) return IOS_NOT_CONNECTED;
  if (c->access != UnitAccess::Direct) return IOS_MIXED_ACCESS;
  if (record < 1) return IOS_RECORD_OUT_OF_RANGE;
  if (data.size() > static_cast<std::size_t>(c->recl)) return IOS_INCONSISTENT_RECL;
  c->last = LastOp::Read;
  const off_t pos = static_cast<off_t>(record - 1) * c->recl;
  const std::size_t recl = static_cast<std::size_t>(c->recl);
  // A record counts as present only when the whole of it lies in the file.
  long long got = 0;
  if (data.size() == recl) {
    got = readAt(::fileno(c->file), data.data(), recl, pos);
  } else {
    std::vector<std::byte> whole(recl);
    got = readAt(::fileno(c->file), whole.data(), recl, pos);
    if (got == static_cast<long long>(recl) && !data.empty())
      std::memcpy(data.data(), whole.data(), data.size());
  }
  if (got < 0) return IOS_READ_ERROR;
  if (got < static_cast<long long>(recl)) return IOS_EOF;
  return IOS_OK;
}

int unitLock(int unit, UnitLock mode) {
  Connection* c = find(unit);
  if (c == nullptr) return IOS_NOT_CONNECTED;
  if (c->standard || c->scratch) return IOS_OK;
  if (mode == UnitLock::Exclusive && c->readOnly) return IOS_WRITE_TO_READONLY;
  return setLock(::fileno(c->file), mode);
}

int fileMoveAsideUnused(const std::string& file, const std::string& backup) {
  int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  // A write-protected file can still be moved (its folder decides); a
  // shared lock still conflicts with every opening that writes it.
  const bool writable = fd >= 0;
  if (fd < 0 && (errno == EACCES || errno == EPERM)) fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? IOS_OK : fromErrno(errno);
  int status = setLock(fd, writable ? UnitLock::Exclusive : UnitLock::Shared);
  // Moved only while the name still leads to the file locked: another
  // creation may have moved it and made its own in the meantime.
  if (status == IOS_OK && ifSameFile(file, fd).empty()) status = IOS_FILE_LOCKED;
  if (status == IOS_OK && ::rename(file.c_str(), backup.c_str()) != 0) status = fromErrno(errno);
  ::close(fd);
  return status;
}

int unitSync(int unit) {
  Connection* c = find(unit);
  if (c == nullptr) return IOS_NOT_CONNECTED;
  if (const int fault = injectedFault(unit, UnitOperation::Sync); fault != IOS_OK) return fault;
  if (const int status = flushStream(*c); status != IOS_OK) return status;
  if (c->standard) return IOS_OK;
  return ::fsync(::fileno(c->file)) == 0 ? IOS_OK : ioError(errno, IOS_WRITE_ERROR);
}

long long unitRecordCount(int unit) {
  Connection* c = find(unit);
  if (c == nullptr || c->access != UnitAccess::Direct || c->recl <= 0) return -1;
  struct stat st {};
  if (::fstat(::fileno(c->file), &st) != 0) return -1;
  return static_cast<long long>(st.st_size) / c->recl;
}

int unitTruncate(int unit, long long records) {
  Connection* c = find(unit);
  if (c == nullptr) return IOS_NOT_CONNECTED;
  if (c->access != UnitAccess::Direct) return IOS_MIXED_ACCESS;
  if (c->readOnly) return IOS_WRITE_TO_READONLY;
  if (records < 0) return IOS_RECORD_OUT_OF_RANGE;
  return ::ftruncate(::fileno(c->file), static_cast<off_t>(records * c->recl)) == 0 ? IOS_OK
                                                                                    : IOS_WRITE_ERROR;
}

SideFile::SideFile(SideFile&& other) noexcept
    : fd_(other.fd_),
      name_(std::move(other.name_)),
      identified_(other.identified_),
      device_(other.device_),
      inode_(other.inode_) {
  other.fd_ = -1;
  other.identified_ = false;
}

SideFile& SideFile::operator=(SideFile&& other) noexcept {
  if (this != &other) {
    close();
    fd_ = other.fd_;
    name_ = std::move(other.name_);
    identified_ = other.identified_;
    device_ = other.device_;
    inode_ = other.inode_;
    other.fd_ = -1;
    other.identified_ = false;
  }
  return *this;
}

void SideFile::identify() {
  struct stat st {};
  identified_ = fd_ >= 0 && ::fstat(fd_, &st) == 0;
  device_ = identified_ ? static_cast<unsigned long long>(st.st_dev) : 0;
  inode_ = identified_ ? static_cast<unsigned long long>(st.st_ino) : 0;
}

SideFile::~SideFile() { close(); }

int SideFile::open(const std::string& file, bool create) {
  close();
  const int flags = O_RDWR | O_CLOEXEC | (create ? O_CREAT | O_TRUNC : 0);
  fd_ = ::open(file.c_str(), flags, 0666);
  name_ = file;
  if (fd_ < 0) return fromErrno(errno);
  identify();
  return IOS_OK;
}

int SideFile::openForReading(const std::string& file) {
  close();
  fd_ = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  name_ = file;
  if (fd_ < 0) return fromErrno(errno);
  identify();
  return IOS_OK;
}

bool SideFile::isNamed(const std::string& file) const {
  if (fd_ < 0) return false;
  if (!identified_) return !ifSameFile(file, fd_).empty();
  struct stat byName {};
  return !file.empty() && ::stat(file.c_str(), &byName) == 0 &&
         static_cast<unsigned long long>(byName.st_dev) == device_ &&
         static_cast<unsigned long long>(byName.st_ino) == inode_;
}

int SideFile::read(long long offset, std::span<std::byte> data) const {
  if (fd_ < 0) return IOS_NOT_CONNECTED;
  const long long got = readAt(fd_, data.data(), data.size(), static_cast<off_t>(offset));
  if (got < 0) return IOS_READ_ERROR;
  return got < static_cast<long long>(data.size()) ? IOS_EOF : IOS_OK;
}

int SideFile::write(long long offset, std::span<const std::byte> data) {
  if (fd_ < 0) return IOS_NOT_CONNECTED;
  if (const int fault = injectedFileFault(name_, FileOperation::Write); fault != IOS_OK) return fault;
  return writeAt(fd_, data.data(), data.size(), static_cast<off_t>(offset)) ? IOS_OK
                                                                            : ioError(errno, IOS_WRITE_ERROR);
}

int SideFile::sync() {
  if (fd_ < 0) return IOS_NOT_CONNECTED;
  if (const int fault = injectedFileFault(name_, FileOperation::Sync); fault != IOS_OK) return fault;
  return ::fdatasync(fd_) == 0 ? IOS_OK : ioError(errno, IOS_WRITE_ERROR);
}

long long SideFile::size() const {
  struct stat st {};
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

void SideFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  identified_ = false;
}

bool fileExists(const std::string& file) {
  struct stat st {};
  return ::stat(file.c_str(), &st) == 0;
}

int syncFolderOf(const std::string& file) {
  if (const int fault = injectedFileFault(file, FileOperation::FolderSync); fault != IOS_OK) return fault;
  std::filesystem::path folder = std::filesystem::path(file).parent_path();
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return fromErrno(errno);
  const int rc = ::fsync(fd);
  ::close(fd);
  return rc == 0 ? IOS_OK : IOS_WRITE_ERROR;
}

int fileRemoveDurably(const std::string& file) {
  if (const int fault = injectedFileFault(file, FileOperation::Remove); fault != IOS_OK) return fault;
  if (::unlink(file.c_str()) != 0 && errno != ENOENT) return IOS_CLOSE_ERROR;
  return syncFolderOf(file);
}

void unitSetFaultCheck(UnitFaultCheck check) { faultCheck() = std::move(check); }

void fileSetFaultCheck(FileFaultCheck check) { fileFaultCheck() = std::move(check); }

void unitsCloseAll() {
  auto& units = table();
  for (auto& [unit, c] : units) closeConnection(c, true);
  units.clear();
  std::fflush(stdout);
  std::fflush(stderr);
}

}  // namespace kestra::platform
