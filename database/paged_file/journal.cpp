// The rollback journal of database files: journalling pages before their
// first overwrite, committing a save, playing a journal back, the read-only
// view through a journal, and the locks of the file.
#include "database/paged_file/journal.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <unordered_map>
#include <vector>

#include "database/constants.hpp"
#include "database/paged_file/file_status.hpp"
#include "platform/units.hpp"

namespace kestra {
namespace {

constexpr std::int32_t kCodeWord = 0x4B534A4E;
constexpr int kHeaderWords = 8;
constexpr int kRecordHead = 4;
constexpr long long kHeaderBytes = 4LL * kHeaderWords;
constexpr long long kRecordBytes = 4LL * (kRecordHead + JLNPAG);

struct Entry {
  int page = 0;
  int owner = 0;  // directory slot that overwrote the page; 0 the file's own pages
  long long offset = 0;
};

struct UnitJournal {
  std::string name;              // the journal's file name; "" keeps none
  bool writer = false;           // claimed for writing
  long long savedPages = 0;      // length of the file at the last commit
  std::vector<bool> journalled;  // page p at index p - 1
  std::vector<Entry> entries;
  platform::SideFile file;
  long long end = 0;
  bool named = false;  // the journal's entry in its folder is on the device
  bool grown = false;  // the file may be longer than its saved length
  std::int32_t salt = 0;
  bool foundAtOpening = false;
  bool reading = false;  // a read-only view through a journal found at opening
  platform::SideFile found;
  std::unordered_map<int, long long> view;  // page -> offset of its record in FOUND
};

struct JournalState {
  std::map<int, UnitJournal> units;
  int owner = 0;
  long long crashCountdown = 0;
  long long pageWrites = 0;
};
JournalState g_journal;

UnitJournal* find(int unit) {
  auto it = g_journal.units.find(unit);
  return it == g_journal.units.end() ? nullptr : &it->second;
}

std::uint32_t checksum(std::span<const std::int32_t> words, std::uint32_t h = 2166136261U) {
  for (std::int32_t w : words) {
    std::uint32_t v = static_cast<std::uint32_t>(w);
    for (int b = 0; b < 4; ++b) {
      h ^= (v >> (8 * b)) & 0xFFU;
      h *= 16777619U;
    }
  }
  return h;
}

std::uint32_t recordChecksum(std::int32_t page, std::int32_t salt, std::span<const std::int32_t> words) {
  const std::array<std::int32_t, 2> head = {page, salt};
  return checksum(words, checksum(head));
}

std::int32_t newSalt() {
  std::random_device rd;
  return static_cast<std::int32_t>(rd() & 0x7FFFFFFFU) | 1;
}

// Reads the trusted records of the journal in FILE: the saved length of the
// database file and where each page's saved content lies. False when the
// header is not complete (the journal was being made; no page of the file
// had been overwritten yet).
bool parse(const platform::SideFile& file, long long& savedPages, std::unordered_map<int, long long>& pages) {
  pages.clear();
  std::array<std::int32_t, kHeaderWords> h{};
  if (file.read(0, std::as_writable_bytes(std::span(h))) != platform::IOS_OK) return false;
  if (h[0] != kCodeWord || h[1] != 1 || h[2] != JLNPAG ||
      static_cast<std::int32_t>(checksum(std::span(h).first(6))) != h[6])
    return false;
  const std::int32_t salt = h[3];
  savedPages =
      static_cast<long long>(static_cast<std::uint32_t>(h[4])) + (static_cast<long long>(h[5]) << 32);
  if (savedPages < 0) return false;
  std::vector<std::int32_t> rec(kRecordHead + JLNPAG);
  for (long long at = kHeaderBytes;; at += kRecordBytes) {
    if (file.read(at, std::as_writable_bytes(std::span(rec))) != platform::IOS_OK) break;
    const std::span<const std::int32_t> words(rec.data() + kRecordHead, JLNPAG);
    if (rec[1] != salt || rec[0] < 1 || rec[0] > savedPages ||
        static_cast<std::int32_t>(recordChecksum(rec[0], salt, words)) != rec[2])
      break;
    pages.emplace(rec[0], at);
  }
  return true;
}

void resetAfterCommit(int unit, UnitJournal& u) {
  u.entries.clear();
  u.journalled.clear();
  u.end = 0;
  u.named = false;
  u.grown = false;
  const long long n = platform::unitRecordCount(unit);
  u.savedPages = n < 0 ? 0 : n;
}

// Copies every trusted saved page of the journal in FILE back into the
// file, cuts the file back to its saved length, syncs it and removes the
// journal NAME. On a failure the journal stays, for the next opening.
int playBack(int unit, const std::string& name, const platform::SideFile& file) {
  long long saved = 0;
  std::unordered_map<int, long long> pages;
  if (parse(file, saved, pages)) {
    std::vector<std::int32_t> words(JLNPAG);
    for (const auto& [page, at] : pages) {
      int st = file.read(at + 4LL * kRecordHead, std::as_writable_bytes(std::span(words)));
      if (st != platform::IOS_OK) return st;
      dsCrashPoint();
      st = platform::unitWriteDirect(unit, page, std::as_bytes(std::span(words)));
      if (st != platform::IOS_OK) return st;
    }
    if (platform::unitRecordCount(unit) > saved) {
      const int st = platform::unitTruncate(unit, saved);
      if (st != platform::IOS_OK) return st;
    }
    const int st = platform::unitSync(unit);
    if (st != platform::IOS_OK) return st;
  }
  return platform::fileRemoveDurably(name);
}

// Drops a journal that holds no saved page (nothing relies on it).
void discardJournal(UnitJournal& u) {
  if (u.file.isOpen()) {
    u.file.close();
    platform::fileRemoveDurably(u.name);
  }
  u.end = 0;
  u.named = false;
}

int startJournal(UnitJournal& u) {
  int st = u.file.open(u.name, true);
  if (st != platform::IOS_OK) return st;
  u.salt = newSalt();
  std::array<std::int32_t, kHeaderWords> h = {kCodeWord,
                                              1,
                                              JLNPAG,
                                              u.salt,
                                              static_cast<std::int32_t>(u.savedPages & 0xFFFFFFFFLL),
                                              static_cast<std::int32_t>(u.savedPages >> 32),
                                              0,
                                              0};
  h[6] = static_cast<std::int32_t>(checksum(std::span(h).first(6)));
  st = u.file.write(0, std::as_bytes(std::span(h)));
  if (st != platform::IOS_OK) {
    discardJournal(u);
    return st;
  }
  u.end = kHeaderBytes;
  u.named = false;
  return 0;
}

// A journal removed or replaced under its name while pages it saved are
// overwritten would leave a crash nothing to play back: before the file is
// written again, the journal is written again under its name from the copy
// still open, and made durable there.
int keepJournalNamed(UnitJournal& u) {
  if (!u.file.isOpen() || u.file.isNamed(u.name)) return 0;
  platform::SideFile again;
  int st = again.open(u.name, true);
  std::vector<std::byte> buf(static_cast<std::size_t>(kRecordBytes));
  for (long long at = 0; st == platform::IOS_OK && at < u.end; at += kRecordBytes) {
    const std::span<std::byte> part =
        std::span(buf).first(static_cast<std::size_t>(std::min(kRecordBytes, u.end - at)));
    st = u.file.read(at, part);
    if (st == platform::IOS_OK) st = again.write(at, part);
  }
  if (st == platform::IOS_OK) st = again.sync();
  if (st == platform::IOS_OK) st = platform::syncFolderOf(u.name);
  if (st != platform::IOS_OK) return st;
  u.file = std::move(again);
  u.named = true;
  return 0;
}

}  // namespace

int dsJournalOpen(int unit, const std::string& file, bool created) {
  g_journal.units.erase(unit);
  UnitJournal& u = g_journal.units[unit];
  if (file.empty()) {
    u.writer = true;
    return 0;
  }
  // The journal belongs to the file, not to the name it was opened by: every
  // path that leads to the file (through symbolic links, relative or not)
  // finds the same journal. A file with other names (hard links) is never
  // written (dsJournalClaim).
  u.name = platform::unitRealFileName(unit) + "-journal";
  if (created) {
    const int st = platform::unitLock(unit, platform::UnitLock::Exclusive);
    if (st != platform::IOS_OK) return st;
    u.writer = true;
    // A journal of an older file of this name must never be played into
    // the new one.
    if (platform::fileExists(u.name)) platform::fileRemoveDurably(u.name);
    resetAfterCommit(unit, u);
    return 0;
  }
  const int st = platform::unitLock(unit, platform::UnitLock::Shared);
  if (st != platform::IOS_OK) return st;
  resetAfterCommit(unit, u);
  if (platform::fileExists(u.name) && u.found.openForReading(u.name) == platform::IOS_OK) {
    long long saved = 0;
    if (parse(u.found, saved, u.view)) {
      u.foundAtOpening = true;
      u.reading = true;
      u.savedPages = saved;
    } else {
      u.found.close();
    }
  }
  return 0;
}

bool dsJournalFound(int unit) {
  const UnitJournal* u = find(unit);
  return u != nullptr && u->foundAtOpening;
}

void dsJournalClose(int unit, bool remove) {
  UnitJournal* u = find(unit);
  if (u == nullptr) return;
  u->found.close();
  if (remove && !u->name.empty()) {
    u->file.close();
    platform::fileRemoveDurably(u->name);
  } else if (u->file.isOpen() && u->writer) {
    // Closed with pages overwritten since the last save (a directory that
    // was never saved): the file goes back to its saved state now rather
    // than at its next opening. Should that fail, the journal stays for it.
    keepJournalNamed(*u);
    playBack(unit, u->name, u->file);
  }
  g_journal.units.erase(unit);
}

int dsJournalClaim(int unit) {
  UnitJournal* u = find(unit);
  if (u == nullptr || u->writer) return 0;
  const int st = platform::unitLock(unit, platform::UnitLock::Exclusive);
  if (st != platform::IOS_OK) return st;
  // Another name of the file would find no journal of a save torn here.
  if (platform::unitLinkCount(unit) > 1) {
    platform::unitLock(unit, platform::UnitLock::Shared);
    return platform::IOS_ACCESS_NOT_ALLOWED;
  }
  platform::SideFile found;
  if (found.openForReading(u->name) == platform::IOS_OK) {
    const int pb = playBack(unit, u->name, found);
    if (pb != 0) {
      platform::unitLock(unit, platform::UnitLock::Shared);
      return pb;
    }
  }
  u->found.close();
  u->view.clear();
  u->reading = false;
  resetAfterCommit(unit, *u);
  u->writer = true;
  return 0;
}

bool dsJournalWriter(int unit) {
  const UnitJournal* u = find(unit);
  return u == nullptr || u->writer;
}

bool dsJournalRead(int unit, int page, std::span<int> words, int& status) {
  UnitJournal* u = find(unit);
  if (u == nullptr || !u->reading) return false;
  if (page > u->savedPages) {
    status = kFileOutside;
    return true;
  }
  auto it = u->view.find(page);
  if (it == u->view.end()) return false;
  status = u->found.read(it->second + 4LL * kRecordHead, std::as_writable_bytes(words));
  if (status == platform::IOS_EOF) status = platform::IOS_READ_ERROR;
  return true;
}

int dsJournalBeforeWrite(int unit, std::span<const int> pages) {
  UnitJournal* u = find(unit);
  if (u == nullptr) return 0;
  if (!u->writer) return platform::IOS_WRITE_TO_READONLY;
  if (u->name.empty()) return 0;
  int st = keepJournalNamed(*u);
  if (st != platform::IOS_OK) return st;
  if (u->journalled.size() < static_cast<std::size_t>(u->savedPages))
    u->journalled.resize(static_cast<std::size_t>(u->savedPages), false);
  std::vector<int> todo;
  bool grows = false;
  for (int page : pages) {
    grows = grows || page > u->savedPages;
    if (page < 1 || page > u->savedPages || u->journalled[static_cast<std::size_t>(page - 1)]) continue;
    if (std::find(todo.begin(), todo.end(), page) == todo.end()) todo.push_back(page);
  }
  // A page beyond the saved length grows the file: the journal, which holds
  // that length, must be on the device first, so that a failed save or a
  // crash cuts the file back to it.
  grows = grows && !u->grown;
  if (todo.empty() && !grows) return 0;
  if (!u->file.isOpen()) {
    st = startJournal(*u);
    if (st != platform::IOS_OK) return st;
  }
  // A failure leaves the journal as it was before this batch: its pages
  // count as journalled only once their copies are on the device.
  const long long start = u->end;
  const std::size_t before = u->entries.size();
  auto fail = [&](int status) {
    u->end = start;
    u->entries.resize(before);
    if (u->entries.empty() && !u->grown) discardJournal(*u);
    return status;
  };
  std::vector<std::int32_t> rec(kRecordHead + JLNPAG);
  for (int page : todo) {
    const std::span<std::int32_t> words(rec.data() + kRecordHead, JLNPAG);
    st = platform::unitReadDirect(unit, page, std::as_writable_bytes(words));
    if (st != platform::IOS_OK) return fail(st == platform::IOS_EOF ? kFileOutside : st);
    rec[0] = page;
    rec[1] = u->salt;
    rec[2] = static_cast<std::int32_t>(recordChecksum(page, u->salt, words));
    rec[3] = 0;
    dsCrashPoint();
    st = u->file.write(u->end, std::as_bytes(std::span(rec)));
    if (st != platform::IOS_OK) return fail(st);
    u->entries.push_back({page, g_journal.owner, u->end});
    u->end += kRecordBytes;
  }
  // The saved copies must be on the device before any page is overwritten,
  // and so must the journal's name in its folder when it is new.
  st = u->file.sync();
  if (st != platform::IOS_OK) return fail(st);
  if (!u->named) {
    st = platform::syncFolderOf(u->name);
    if (st != platform::IOS_OK) return fail(st);
    u->named = true;
  }
  for (int page : todo) u->journalled[static_cast<std::size_t>(page - 1)] = true;
  u->grown = u->grown || grows;
  return 0;
}

int dsJournalCommit(int unit, int slot) {
  UnitJournal* u = find(unit);
  if (u == nullptr || !u->writer || u->name.empty()) return 0;
  // The saved directory's pages now agree with what it saved; pages that
  // another directory overwrote without saving keep the journal alive.
  bool others = false;
  for (const Entry& e : u->entries) others = others || (e.owner != 0 && e.owner != slot);
  if (others) {
    for (Entry& e : u->entries)
      if (e.owner == slot) e.owner = 0;
    return 0;
  }
  // Until the journal is gone from its folder, a crash returns to the last
  // completed save; a failure on the way leaves every entry as it was, so
  // that a close without a save still puts the saved pages back.
  int st = platform::unitSync(unit);
  if (st != platform::IOS_OK) return st;
  if (u->file.isOpen()) {
    st = platform::fileRemoveDurably(u->name);
    if (st != platform::IOS_OK) return st;
    u->file.close();
  }
  resetAfterCommit(unit, *u);
  return 0;
}

bool dsJournalHoldsChanges(int unit) {
  const UnitJournal* u = find(unit);
  if (u == nullptr || u->name.empty()) return true;
  return !u->entries.empty() || u->grown || u->file.isOpen();
}

int dsJournalRollBack(int unit, int slot) {
  UnitJournal* u = find(unit);
  if (u == nullptr || !u->writer || slot == 0) return 0;
  const int named = keepJournalNamed(*u);
  if (named != platform::IOS_OK) return named;
  std::vector<std::int32_t> words(JLNPAG);
  for (Entry& e : u->entries) {
    if (e.owner != slot) continue;
    int st = u->file.read(e.offset + 4LL * kRecordHead, std::as_writable_bytes(std::span(words)));
    if (st != platform::IOS_OK) return st;
    dsCrashPoint();
    st = platform::unitWriteDirect(unit, e.page, std::as_bytes(std::span(words)));
    if (st != platform::IOS_OK) return st;
    // The page holds its saved content again; its copy stays valid.
    e.owner = 0;
  }
  return 0;
}

DsJournalOwner::DsJournalOwner(int slot) : previous_(g_journal.owner) { g_journal.owner = slot; }
DsJournalOwner::~DsJournalOwner() { g_journal.owner = previous_; }

void dsCrashBeforeWrite(long long K) { g_journal.crashCountdown = K < 0 ? 0 : K; }

long long dsPageWrites() { return g_journal.pageWrites; }

void dsCrashPoint() {
  ++g_journal.pageWrites;
  if (g_journal.crashCountdown > 0 && --g_journal.crashCountdown == 0) std::_Exit(86);
}

}  // namespace kestra
