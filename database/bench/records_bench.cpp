// Throughput of the paged database on 100 000 records of one table in a
// database file in a temporary folder: creating records (with an integer key
// numbered by the database, a character key and a value written through the
// generic record access), finding records by integer and by character key
// and reading a value, and stepping through every record in storage order.
// The page area has its default size (64 frames), so the file is read and
// written as records come and go. Reports records per second.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "database/paged_file/database_file.hpp"
#include "database/records/dictionary.hpp"
#include "database/paged_file/directories.hpp"
#include "database/records/key_index.hpp"
#include "database/paged_file/page_area.hpp"
#include "database/records/record_access.hpp"
#include "database/records/tables.hpp"
#include "database/bench/bench_support.hpp"

namespace {

using namespace kestra;
using namespace kestra::dsbench;

constexpr int kRecords = 100000;

std::string keyText(int k) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "K%07d", (k * 7919) % kRecords);
  std::string t(buf);
  t.resize(16, ' ');
  return t;
}

// A new database file with the item table, and its records.
Schema build(const std::string& name, int records) {
  quiet();
  const Schema s = newItemDatabase((folder() / name).string(), "Benchmark");
  int ierr = 0;
  for (int k = 0; k < records; ++k) {
    int a = -1;
    DSRECN(s.tab, a, ierr);
    std::string t = keyText(k);
    int l = 16;
    int v = k;
    DSXM04(JPUT, s.tab, a, s.value, v, JNONE, v, JNONE, v, s.name, t, l, JNONE, t, l);
  }
  return s;
}

void close() {
  int ierr = 0;
  DSDBFS(kUnit, 1, ierr);
}

// The shared database stays open once built; the creation rounds close
// their own files.

// The shared database of the search and stepping benchmarks.
const Schema& shared() {
  static const Schema s = build("shared.db", kRecords);
  return s;
}

void BM_CreateRecords(benchmark::State& state) {
  int round = 0;
  for (auto _ : state) {
    const Schema s = build("create" + std::to_string(round++) + ".db", kRecords);
    benchmark::DoNotOptimize(s.tab);
    state.PauseTiming();
    close();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_FindByIntegerKey(benchmark::State& state) {
  const Schema& s = shared();
  int k = 0;
  long long sum = 0;
  for (auto _ : state) {
    int ix = 0, a = -1;
    DSFINDI(s.tab, s.num, (k * 7919) % kRecords + 1, ix, a);
    int v = 0;
    DSXIS1(JGET, s.tab, a, s.value, v);
    sum += v;
    k = (k + 1) % kRecords;
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}

void BM_FindByCharacterKey(benchmark::State& state) {
  const Schema& s = shared();
  std::vector<std::string> keys;
  keys.reserve(kRecords);
  for (int k = 0; k < kRecords; ++k) keys.push_back(keyText(k));
  int k = 0;
  long long sum = 0;
  for (auto _ : state) {
    int ix = 0, a = -1;
    DSFINDC(s.tab, s.name, keys[static_cast<std::size_t>(k)], ix, a);
    int v = 0;
    DSXIS1(JGET, s.tab, a, s.value, v);
    sum += v;
    k = (k + 7) % kRecords;
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}

void BM_StepThroughAllRecords(benchmark::State& state) {
  const Schema& s = shared();
  long long sum = 0;
  for (auto _ : state) {
    int a = -1;
    int n = 0;
    for (DSADAD(s.tab, JALLNX, a); a != -1; DSADAD(s.tab, JALLNX, a)) {
      int v = 0;
      DSXIS1(JGET, s.tab, a, s.value, v);
      sum += v;
      ++n;
    }
    if (n != kRecords) state.SkipWithError("wrong record count");
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations() * kRecords);
}

BENCHMARK(BM_CreateRecords)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FindByIntegerKey);
BENCHMARK(BM_FindByCharacterKey);
BENCHMARK(BM_StepThroughAllRecords)->Unit(benchmark::kMillisecond);

}  // namespace
