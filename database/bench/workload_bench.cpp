// One workload on the paged database, on SQLite (one transaction, when the
// build found it) and on std::multimap, at 10 000, 100 000 and 1 000 000
// records: each record has an integer and a text key and a value. Phases,
// each reported as a counter in seconds: create (keys in random order),
// 100 000 random lookups by integer key, stepping through every record,
// updating and deleting a tenth of the records by key, and closing,
// reopening and verifying (count and every tenth record). The benchmark
// time is the whole workload.
//
// The *CommitEach benchmarks time single operations that each end with a
// commit (a save of the directory; an SQLite statement in autocommit mode,
// with its default rollback journal and full syncs) on a database that
// already holds N records: creating, updating and deleting a record by key,
// each reported as a counter in milliseconds per operation. The paged
// database also reports the pages it wrote per save.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#ifdef KESTRA_BENCH_SQLITE
#include <sqlite3.h>
#endif

#include "database/paged_file/database_file.hpp"
#include "database/paged_file/journal.hpp"
#include "database/records/dictionary.hpp"
#include "database/paged_file/directories.hpp"
#include "database/records/key_index.hpp"
#include "database/paged_file/page_area.hpp"
#include "database/records/record_access.hpp"
#include "database/records/records.hpp"
#include "database/records/tables.hpp"
#include "database/bench/bench_support.hpp"

namespace {

using namespace kestra;
using namespace kestra::dsbench;
using Clock = std::chrono::steady_clock;

// Drives several record stores through the same keys: plan() draws them once per benchmark run
// from a fixed seed, so the stores are compared on equal work. The whole-workload benchmarks cut
// one run into consecutive stretches with Phases, while the CommitEach benchmarks fill a store
// first and then time short series of operations through timeCommitted. The paged database
// benchmarks share the unit kUnit, so each iteration closes its file before another one is opened.
// Each store ends with a check of its contents, except the multimap, which has no file to reopen.
constexpr int kLookups = 100000;
// Must not exceed the length of Plan's changed and removed lists, which are indexed from 0 to
// kCommits - 1. The smallest registered size, 10000, gives lists of 1000 keys.
constexpr int kCommits = 200;  // operations of each kind, each committed

// The number is padded with zeros to nine digits, so text order equals numeric order, and the
// result is filled with blanks to the 16 characters of the ITEM.NAM field. Key 42 gives
// "T000000042" followed by six blanks.
std::string textKey(int k) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "T%09d", k);
  std::string t(buf);
  t.resize(16, ' ');
  return t;
}

// The keys in creation order, the lookups, and the keys updated and deleted.
struct Plan {
  std::vector<int> order;
  std::vector<int> lookups;
  std::vector<int> changed;
  std::vector<int> removed;
};

// Keys run from 1 to n without gaps or duplicates, in shuffled order. n must be at least 1 because
// the lookups are drawn modulo n.
Plan plan(int n) {
  Plan p;
  // The constant seed repeats the same sequence on each call, so stores run at the same n get
  // identical keys in identical order.
  std::mt19937 rng(2024);
  p.order.resize(static_cast<std::size_t>(n));
  std::iota(p.order.begin(), p.order.end(), 1);
  std::shuffle(p.order.begin(), p.order.end(), rng);
  // Draws with repetition from 1 to n, so each lookup hits an existing record as long as the
  // lookups run before the deletes.
  for (int k = 0; k < kLookups; ++k)
    p.lookups.push_back(1 + static_cast<int>(rng() % static_cast<unsigned>(n)));
  std::vector<int> some = p.order;
  std::shuffle(some.begin(), some.end(), rng);
  // Two neighbouring slices of one shuffled copy, so no key is both changed and removed and the
  // changed records can still be verified after the deletes. For n = 10000, changed takes
  // positions 0 to 999 and removed 1000 to 1999.
  p.changed.assign(some.begin(), some.begin() + n / 10);
  p.removed.assign(some.begin() + n / 10, some.begin() + n / 5);
  return p;
}

// Times the phases of one workload into the benchmark's counters.
class Phases {
 public:
  explicit Phases(benchmark::State& state) : state_(state), start_(Clock::now()) {}
  // Stores the seconds since the previous end, or since construction for the first one, and starts
  // the next phase at the same instant. Phases therefore join without gaps, and set-up done
  // between two calls counts towards the later name. The counter is assigned, not added to, so a
  // further iteration would replace it.
  void end(const char* name) {
    const auto now = Clock::now();
    state_.counters[name] = std::chrono::duration<double>(now - start_).count();
    start_ = now;
  }

 private:
  benchmark::State& state_;
  Clock::time_point start_;
};

// Opens an existing file on kUnit with the same DSINIT arguments as newItemDatabase. The steps
// depend on each other, so the first nonzero ierr skips the rest and gives false.
bool openDatabase(const std::string& file) {
  DSINIT(1, 4, 4, 8, 5, 6, 14, 0);
  int mxdir = 0, ierr = 0;
  DSDBFO(kUnit, JOLD, file, mxdir, ierr);
  std::string title;
  int mxtab = 0, mxfld = 0, msdir = 0;
  if (ierr == 0) DSDIRO(kUnit, 1, JOLDRW, 0, JCOMON, title, mxtab, mxfld, msdir, ierr);
  if (ierr == 0) DSIDFND(ierr);
  return ierr == 0;
}

// Starts a fresh search with ix = 0 and a = -1 and returns the record address. Callers pass the
// result on without testing it, so the key has to be present.
int findNum(const Schema& s, int key) {
  int ix = 0, a = -1;
  DSFINDI(s.tab, s.num, key, ix, a);
  return a;
}

// One record of ITEM with integer key KEY.
void createItem(const Schema& s, int key) {
  int a = -1, ierr = 0;
  DSRECN(s.tab, a, ierr);
  std::string t = textKey(key);
  int l = 16;
  int num = key;
  int v = key;
  // One call fills both keys and the value. The slots marked JNONE carry no field but still need
  // variables, so v, t and l are passed again.
  DSXM04(JPUT, s.tab, a, s.num, num, JNONE, v, s.value, v, s.name, t, l, JNONE, t, l);
}

// A new database FILE with table ITEM, holding the records of P's order.
Schema createDatabase(const std::string& file, const Plan& p) {
  std::filesystem::remove(file);
  const Schema s = newItemDatabase(file, "Workload");
  for (int key : p.order) createItem(s, key);
  return s;
}

void BM_PagedDatabase(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Plan p = plan(n);
  for (auto _ : state) {
    quiet();
    const std::string file = (folder() / ("kestra" + std::to_string(n) + ".db")).string();
    // Started before the database exists, so create_s includes setting up the file and the table
    // as well as the records.
    Phases ph(state);
    const Schema s = createDatabase(file, p);
    int ierr = 0;
    ph.end("create_s");
    long long sum = 0;
    for (int key : p.lookups) {
      int v = 0;
      DSXIS1(JGET, s.tab, findNum(s, key), s.value, v);
      sum += v;
    }
    ph.end("lookup_s");
    int stepped = 0;
    // The address a carries the position from call to call, and -1 both starts and ends the walk.
    // The bound allows n + 1 calls, n records and the end, so a walk that fails to end still
    // stops, with stepped at n + 1 and the later check failing.
    for (int a = -1, k = 0; k <= n; ++k) {
      DSADAD(s.tab, JALLNX, a);
      if (a == -1) break;
      ++stepped;
    }
    ph.end("step_s");
    for (int key : p.changed) {
      // The negated key marks an updated record: created values are positive, so the verification
      // can tell the two apart.
      int v = -key;
      DSXIS1(JPUT, s.tab, findNum(s, key), s.value, v);
    }
    ph.end("update_s");
    for (int key : p.removed) DSRECD(s.tab, findNum(s, key));
    ph.end("delete_s");
    // Closing comes after delete_s has been taken, so its cost falls into reopen_verify_s.
    DSDBFS(kUnit, 1, ierr);
    if (!openDatabase(file)) state.SkipWithError("reopening failed");
    DSIDFND(ierr);
    int count = 0;
    DSNREC(s.tab, count);
    // Updates leave the count alone and deletes take a tenth: 10000 records become 9000. stepped
    // was counted before the deletes, so it is compared with the full n.
    bool right = count == n - n / 10 && stepped == n;
    // Samples every tenth changed key, 100 of 1000 at n = 10000. The table and field numbers in s
    // come from the creation and are used again on the reopened file.
    for (std::size_t k = 0; k < p.changed.size(); k += 10) {
      int v = 0;
      DSXIS1(JGET, s.tab, findNum(s, p.changed[k]), s.value, v);
      right = right && v == -p.changed[k];
    }
    DSDBFS(kUnit, 1, ierr);
    ph.end("reopen_verify_s");
    if (!right) state.SkipWithError("wrong contents after reopening");
    benchmark::DoNotOptimize(sum);
  }
}

// Times KCOMMITS operations made by OP(k), each followed by COMMIT, into
// counter NAME (milliseconds per operation).
template <typename Op, typename Commit>
void timeCommitted(benchmark::State& state, const char* name, Op op, Commit commit) {
  const auto start = Clock::now();
  for (int k = 0; k < kCommits; ++k) {
    op(k);
    commit();
  }
  state.counters[name] = std::chrono::duration<double, std::milli>(Clock::now() - start).count() / kCommits;
}

void BM_PagedDatabaseCommitEach(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Plan p = plan(n);
  for (auto _ : state) {
    state.PauseTiming();
    quiet();
    const std::string file = (folder() / ("kestra_each" + std::to_string(n) + ".db")).string();
    const Schema s = createDatabase(file, p);
    int ierr = 0;
    // Saves the filled database while timing is paused, so the first timed save does not have to
    // carry the whole load.
    DSDIRS(kUnit, 1, 2, ierr);
    state.ResumeTiming();
    // Taken after the initial save, so pages written while filling the database stay out of
    // pages_per_save.
    const long long before = dsPageWrites();
    auto save = [&] { DSDIRS(kUnit, 1, 2, ierr); };
    // New keys continue after the existing 1 to n, at n = 10000 from 10001 to 10200, so they
    // cannot collide with stored ones.
    timeCommitted(
        state, "create_ms", [&](int k) { createItem(s, n + 1 + k); }, save);
    timeCommitted(
        state, "update_ms",
        [&](int k) {
          int v = -k;
          DSXIS1(JPUT, s.tab, findNum(s, p.changed[static_cast<std::size_t>(k)]), s.value, v);
        },
        save);
    timeCommitted(
        state, "delete_ms", [&](int k) { DSRECD(s.tab, findNum(s, p.removed[static_cast<std::size_t>(k)])); },
        save);
    // Averages over the creates, updates and deletes together, 600 saves in all, not per kind of
    // operation.
    state.counters["pages_per_save"] = static_cast<double>(dsPageWrites() - before) / (3.0 * kCommits);
    DSDBFS(kUnit, 1, ierr);
    int count = 0;
    if (!openDatabase(file)) state.SkipWithError("reopening failed");
    DSNREC(s.tab, count);
    DSDBFS(kUnit, 1, ierr);
    // The 200 created and 200 deleted records cancel out, so the count must be back at n.
    if (ierr != 0 || count != n) state.SkipWithError("wrong contents after reopening");
  }
}

// An in-memory baseline with two ordered indexes like the other stores: byNum holds the item
// itself, byName maps the text key back to the number.
void BM_Multimap(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Plan p = plan(n);
  struct Item {
    std::string name;
    int value;
  };
  for (auto _ : state) {
    Phases ph(state);
    std::multimap<int, Item> byNum;
    std::multimap<std::string, int> byName;
    for (int key : p.order) {
      byNum.emplace(key, Item{textKey(key), key});
      byName.emplace(textKey(key), key);
    }
    ph.end("create_s");
    long long sum = 0;
    // Dereferences find without testing for end, which holds because lookups stay within 1 to n
    // and nothing has been deleted yet.
    for (int key : p.lookups) sum += byNum.find(key)->second.value;
    ph.end("lookup_s");
    long long stepped = 0;
    for (const auto& e : byNum) stepped += e.second.value;
    ph.end("step_s");
    for (int key : p.changed) byNum.find(key)->second.value = -key;
    ph.end("update_s");
    for (int key : p.removed) {
      auto it = byNum.find(key);
      // The text index goes first because its key is read from the item that the next line
      // destroys. Erasing by iterator removes exactly one entry, where erasing by key would remove
      // all equal ones.
      byName.erase(byName.find(it->second.name));
      byNum.erase(it);
    }
    ph.end("delete_s");
    // There is nothing to reopen; the call reports a time near zero so that the same counters
    // appear for each store.
    ph.end("reopen_verify_s");
    benchmark::DoNotOptimize(sum + stepped);
  }
}

#ifdef KESTRA_BENCH_SQLITE
void exec(sqlite3* db, const char* sql) { sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// A new SQLite database FILE with the item table and its two indexes.
sqlite3* newSqlite(const std::string& file) {
  std::filesystem::remove(file);
  sqlite3* db = nullptr;
  sqlite3_open(file.c_str(), &db);
  exec(db, "CREATE TABLE item(num INTEGER, name TEXT, value INTEGER)");
  exec(db, "CREATE INDEX item_num ON item(num)");
  exec(db, "CREATE INDEX item_name ON item(name)");
  return db;
}

// Inserts the item with integer key KEY through the prepared INS.
void insertItem(sqlite3_stmt* ins, int key) {
  const std::string t = textKey(key);
  sqlite3_bind_int(ins, 1, key);
  // SQLITE_TRANSIENT makes SQLite take its own copy of the text, so the local string need not
  // outlive the binding.
  sqlite3_bind_text(ins, 2, t.c_str(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
  sqlite3_bind_int(ins, 3, key);
  sqlite3_step(ins);
  // A stepped statement has to be reset before it can be bound again for the next item.
  sqlite3_reset(ins);
}

void BM_Sqlite(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Plan p = plan(n);
  for (auto _ : state) {
    const std::string file = (folder() / ("sqlite" + std::to_string(n) + ".db")).string();
    Phases ph(state);
    sqlite3* db = newSqlite(file);
    // One transaction spans everything up to the COMMIT after the deletes, which avoids a commit
    // per statement.
    exec(db, "BEGIN");
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO item VALUES(?, ?, ?)", -1, &ins, nullptr);
    for (int key : p.order) insertItem(ins, key);
    sqlite3_finalize(ins);
    ph.end("create_s");
    sqlite3_stmt* get = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM item WHERE num = ?", -1, &get, nullptr);
    long long sum = 0;
    for (int key : p.lookups) {
      sqlite3_bind_int(get, 1, key);
      if (sqlite3_step(get) == SQLITE_ROW) sum += sqlite3_column_int(get, 0);
      sqlite3_reset(get);
    }
    ph.end("lookup_s");
    sqlite3_stmt* all = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM item", -1, &all, nullptr);
    while (sqlite3_step(all) == SQLITE_ROW) sum += sqlite3_column_int(all, 0);
    sqlite3_finalize(all);
    ph.end("step_s");
    sqlite3_stmt* upd = nullptr;
    sqlite3_prepare_v2(db, "UPDATE item SET value = ? WHERE num = ?", -1, &upd, nullptr);
    for (int key : p.changed) {
      sqlite3_bind_int(upd, 1, -key);
      sqlite3_bind_int(upd, 2, key);
      sqlite3_step(upd);
      sqlite3_reset(upd);
    }
    sqlite3_finalize(upd);
    ph.end("update_s");
    sqlite3_stmt* del = nullptr;
    sqlite3_prepare_v2(db, "DELETE FROM item WHERE num = ?", -1, &del, nullptr);
    for (int key : p.removed) {
      sqlite3_bind_int(del, 1, key);
      sqlite3_step(del);
      sqlite3_reset(del);
    }
    sqlite3_finalize(del);
    ph.end("delete_s");
    // Runs after delete_s was taken, so writing out the transaction is charged to reopen_verify_s,
    // as closing is for the paged database.
    exec(db, "COMMIT");
    // sqlite3_close refuses to close a connection with unfinalized statements, so the lookup
    // statement goes first; it is prepared again on the new connection below.
    sqlite3_finalize(get);
    sqlite3_close(db);
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* cnt = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM item", -1, &cnt, nullptr);
    bool right = sqlite3_step(cnt) == SQLITE_ROW && sqlite3_column_int(cnt, 0) == n - n / 10;
    sqlite3_finalize(cnt);
    sqlite3_prepare_v2(db, "SELECT value FROM item WHERE num = ?", -1, &get, nullptr);
    for (std::size_t k = 0; k < p.changed.size(); k += 10) {
      sqlite3_bind_int(get, 1, p.changed[k]);
      // The column is read only after a row was found, so a missing record fails the check.
      right = right && sqlite3_step(get) == SQLITE_ROW && sqlite3_column_int(get, 0) == -p.changed[k];
      sqlite3_reset(get);
    }
    sqlite3_finalize(get);
    sqlite3_close(db);
    ph.end("reopen_verify_s");
    if (!right) state.SkipWithError("wrong contents after reopening");
    benchmark::DoNotOptimize(sum);
  }
}
void BM_SqliteCommitEach(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Plan p = plan(n);
  for (auto _ : state) {
    state.PauseTiming();
    const std::string file = (folder() / ("sqlite_each" + std::to_string(n) + ".db")).string();
    sqlite3* db = newSqlite(file);
    sqlite3_stmt* ins = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO item VALUES(?, ?, ?)", -1, &ins, nullptr);
    // Fills the table in a single transaction while timing is paused; in autocommit mode each of
    // the n inserts would be a commit of its own.
    exec(db, "BEGIN");
    for (int key : p.order) insertItem(ins, key);
    exec(db, "COMMIT");
    // Prepared before timing resumes, so the counters measure execution and commit but not the
    // parsing of the SQL.
    sqlite3_stmt* upd = nullptr;
    sqlite3_prepare_v2(db, "UPDATE item SET value = ? WHERE num = ?", -1, &upd, nullptr);
    sqlite3_stmt* del = nullptr;
    sqlite3_prepare_v2(db, "DELETE FROM item WHERE num = ?", -1, &del, nullptr);
    state.ResumeTiming();
    // Autocommit: every statement is its own transaction.
    auto none = [] {};
    timeCommitted(
        state, "create_ms", [&](int k) { insertItem(ins, n + 1 + k); }, none);
    timeCommitted(
        state, "update_ms",
        [&](int k) {
          sqlite3_bind_int(upd, 1, -k);
          sqlite3_bind_int(upd, 2, p.changed[static_cast<std::size_t>(k)]);
          sqlite3_step(upd);
          sqlite3_reset(upd);
        },
        none);
    timeCommitted(
        state, "delete_ms",
        [&](int k) {
          sqlite3_bind_int(del, 1, p.removed[static_cast<std::size_t>(k)]);
          sqlite3_step(del);
          sqlite3_reset(del);
        },
        none);
    sqlite3_finalize(ins);
    sqlite3_finalize(upd);
    sqlite3_finalize(del);
    sqlite3_stmt* cnt = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM item", -1, &cnt, nullptr);
    const bool right = sqlite3_step(cnt) == SQLITE_ROW && sqlite3_column_int(cnt, 0) == n;
    sqlite3_finalize(cnt);
    sqlite3_close(db);
    if (!right) state.SkipWithError("wrong contents");
  }
}
BENCHMARK(BM_SqliteCommitEach)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sqlite)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
#endif

BENCHMARK(BM_PagedDatabaseCommitEach)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
// A single iteration, because each one builds and checks a whole database and the counters keep
// just the last iteration's times.
BENCHMARK(BM_PagedDatabase)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Multimap)->Arg(10000)->Arg(100000)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
