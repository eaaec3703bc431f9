// The program on several processes: `mpirun -np K kestra <options>`.
#include "parallel/processes.hpp"

#ifdef KESTRA_MPI
// The C interface only: the C++ bindings that some MPI headers pull into a
// C++ file are deprecated and need a library of their own.
#define OMPI_SKIP_MPICXX 1
#define MPICH_SKIP_MPICXX 1
#include <mpi.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/messages/app_hooks.hpp"
#include "base/messages/messages.hpp"
#include "base/messages/ui_hooks.hpp"
#include "functions/sublibraries/plugin_loader.hpp"
#include "parallel/model_image.hpp"
#include "parallel/point_kinds.hpp"
#include "platform/end_signals.hpp"
#include "work_areas/error_tracer.hpp"
#include "work_areas/interrupt_poll.hpp"
#endif

namespace kestra {

#ifndef KESTRA_MPI

void ParallelInit(int&, char**&) {}
std::optional<int> ParallelServe() { return std::nullopt; }
int ParallelProcesses() { return 1; }

#else

namespace {

// Messages between the processes.
enum Tag : int {
  kTagModel = 1,    // 0 -> worker: the image's size and its changes' size; the changes by broadcast
  kTagWork = 2,     // 0 -> worker: serial, kind, in width, out width, first, count, inputs
  kTagAnswer = 3,   // worker -> 0: serial, first, count, seconds per point, outputs, statuses
  kTagAbandon = 4,  // 0 -> worker: the rest of the chunk is not wanted
  kTagEnd = 5,      // 0 -> worker: end
  kTagBye = 6,      // worker -> 0: ending, nothing more to come
};
constexpr std::size_t kWorkHead = 6;
constexpr std::size_t kAnswerHead = 4;  // serial, first, count, seconds per point
// A chunk is the points not yet dealt over this many per process, so that
// chunks shrink as a block's end comes near and every process ends it at
// about the same time (guided self-scheduling), and a chunk is never shorter
// than kChunkSeconds of evaluation where the points' cost is known, so that
// a cheap function's messages stay a small part of its time.
constexpr std::size_t kChunksPerProcess = 4;
constexpr double kChunkSeconds = 2e-3;
// Chunks kept waiting at each process: the next is there when one is done,
// so that a process never waits for process 0 between two chunks.
constexpr int kChunksAhead = 2;
// A wait for a message: probes before it sleeps, and sleeps of
// kShortSleepNs before they grow (about a tenth of a second of them).
constexpr int kSpinningProbes = 200;
constexpr long kShortSleepNs = 50000;
constexpr int kShortSleeps = 1000;
// How long process 0 waits for the answers of chunks already dealt out once
// the user has interrupted the run (the processes abandon their chunks at
// the next point). After a signal that ends the program nothing is waited
// for: mpirun sends one to every process when a process of the job is lost,
// and kills them a second later, in which time the program must have ended
// in order and closed its model file.
constexpr auto kInterruptWait = std::chrono::seconds(2);
// How long the program, ending, waits for the goodbyes of the processes:
// when it ends on a signal, a little; else long enough for a loaded machine.
constexpr auto kByeWaitEnding = std::chrono::milliseconds(200);
constexpr auto kByeWait = std::chrono::seconds(10);

bool g_joined = false;
int g_rank = 0;
int g_size = 1;
// Process 0 and the processes dealt points, for the image's broadcast.
MPI_Comm g_dealComm = MPI_COMM_NULL;
bool g_lost = false;  // a message failed: evaluate everything here from now on
// The processes that are dealt points: all but process 0, less those that
// have no plug-in function library where process 0 has one.
std::vector<int> g_workers;

bool startedByMpirun() {
  for (const char* name : {"OMPI_COMM_WORLD_SIZE", "PMIX_RANK", "PMI_RANK", "PMI_SIZE"})
    if (std::getenv(name) != nullptr) return true;
  return false;
}

// Waits for a message matching SOURCE and TAG without spinning a processor
// that a process evaluating points may need: a few probes, then short
// sleeps, which grow to a millisecond after kShortSleeps. A sleeping process
// is woken ahead of those that have been running (the scheduler favours
// it), where one that hands the processor on (sched_yield) waits for their
// turn: on a busy machine the short sleep answers sooner. POLL, when given,
// is asked between waits; a true answer stops the wait (false returned).
template <class Poll>
bool waitForMessage(int source, int tag, MPI_Status& status, Poll poll) {
  long sleepNs = kShortSleepNs;
  for (int probes = 0;; ++probes) {
    int flag = 0;
    if (MPI_Iprobe(source, tag, MPI_COMM_WORLD, &flag, &status) != MPI_SUCCESS) return false;
    if (flag != 0) return true;
    if (poll()) return false;
    if (probes < kSpinningProbes) continue;
    if (probes > kSpinningProbes + kShortSleeps) sleepNs = std::min<long>(sleepNs * 2, 1000000);
    const timespec t{0, sleepNs};
    nanosleep(&t, nullptr);
  }
}

// ---- Process 0: the dealer.

std::vector<char> g_shipped;
int g_shippedGeneration = -1;
unsigned g_serial = 0;

void reportLost() {
  if (g_lost) return;
  g_lost = true;
  MSGPUT("A process evaluating points cannot be reached: the points");
  MSGADDTXT(1, "are evaluated by the program's own process from now on.");
  MSGUSE(2);
}

// Messages of process 0 are sent without waiting for their receipt: a large
// message waits for its receiver, and a process that is itself sending an
// answer must not wait for process 0 to take a chunk meanwhile. A message's
// buffer lives until MPI has sent it.
struct PendingSend {
  std::shared_ptr<const std::vector<char> > bytes;
  std::vector<double> doubles;
  MPI_Request request = MPI_REQUEST_NULL;
};
std::list<PendingSend> g_pending;

// Forgets the messages sent.
void settleSends() {
  for (auto it = g_pending.begin(); it != g_pending.end();) {
    int done = 0;
    if (MPI_Test(&it->request, &done, MPI_STATUS_IGNORE) != MPI_SUCCESS || done != 0)
      it = g_pending.erase(it);
    else
      ++it;
  }
}

bool sendDoubles(std::vector<double> message, int w, int tag) {
  PendingSend& p = g_pending.emplace_back();
  p.doubles = std::move(message);
  return MPI_Isend(p.doubles.data(), static_cast<int>(p.doubles.size()), MPI_DOUBLE, w, tag, MPI_COMM_WORLD,
                   &p.request) == MPI_SUCCESS;
}

bool sendBytes(const std::shared_ptr<const std::vector<char> >& message, int w, int tag) {
  PendingSend& p = g_pending.emplace_back();
  p.bytes = message;
  return MPI_Isend(p.bytes->data(), static_cast<int>(p.bytes->size()), MPI_BYTE, w, tag, MPI_COMM_WORLD,
                   &p.request) == MPI_SUCCESS;
}

// The image goes to every process by one broadcast, and after the first
// only its pages that changed: the working model of a run changes in a few
// places between blocks (the run's counters, the point a search is at),
// while the variables' data are the same. A page is kImagePage bytes.
constexpr std::size_t kImagePage = 512;

// The changes that make OLD into NOW: for each run of pages that differ,
// its offset and length (two 64-bit words) and its bytes. Empty when the
// two are the same.
std::vector<char> imageChanges(const std::vector<char>& old, const std::vector<char>& now) {
  std::vector<char> changes;
  const std::size_t common = std::min(old.size(), now.size());
  auto pageDiffers = [&](std::size_t at) {
    if (at >= common) return true;
    const std::size_t length = std::min(kImagePage, now.size() - at);
    return at + length > common || std::memcmp(old.data() + at, now.data() + at, length) != 0;
  };
  for (std::size_t at = 0; at < now.size();) {
    if (!pageDiffers(at)) {
      at += kImagePage;
      continue;
    }
    std::size_t end = at;
    while (end < now.size() && pageDiffers(end)) end += kImagePage;
    end = std::min(end, now.size());
    const std::uint64_t head[2] = {at, end - at};
    const auto* h = reinterpret_cast<const char*>(head);
    changes.insert(changes.end(), h, h + sizeof head);
    changes.insert(changes.end(), now.begin() + static_cast<std::ptrdiff_t>(at),
                   now.begin() + static_cast<std::ptrdiff_t>(end));
    at = end;
  }
  return changes;
}

// IMAGE, of SIZE bytes after CHANGES (imageChanges) are made in it; false
// when the changes do not fit it.
bool applyImageChanges(std::vector<char>& image, std::size_t size, std::span<const char> changes) {
  image.resize(size);
  for (std::size_t at = 0; at < changes.size();) {
    std::uint64_t head[2];
    if (changes.size() - at < sizeof head) return false;
    std::memcpy(head, changes.data() + at, sizeof head);
    at += sizeof head;
    if (head[0] > size || head[1] > size - head[0] || head[1] > changes.size() - at) return false;
    std::memcpy(image.data() + head[0], changes.data() + at, static_cast<std::size_t>(head[1]));
    at += static_cast<std::size_t>(head[1]);
  }
  return true;
}

// A broadcast of changes under way: its buffer lives until it is done.
struct ImageBroadcast {
  std::vector<char> changes;
  MPI_Request request = MPI_REQUEST_NULL;
};
ImageBroadcast g_broadcast;

// Starts sending the working model to the processes: each is told by a
// message of its own what follows, then the changes go to all by one
// broadcast, which process 0 completes (finishImage) once the block's first
// chunks are dealt: a process starts on them as soon as it has the image,
// whatever the others' progress. False when a message failed.
bool startImage() {
  std::vector<char> image = workingModelImage();
  // A new working model is taken afresh (its functions get their first call
  // again) even where its image is the old one's.
  std::vector<char> changes = imageChanges(g_shipped, image);
  if (g_shippedGeneration == workingModelGeneration() && changes.empty() && image.size() == g_shipped.size())
    return true;
  g_broadcast.changes = std::move(changes);
  const std::uint64_t size[2] = {image.size(), g_broadcast.changes.size()};
  const auto head = std::make_shared<const std::vector<char> >(
      reinterpret_cast<const char*>(size), reinterpret_cast<const char*>(size) + sizeof size);
  for (int w : g_workers)
    if (!sendBytes(head, w, kTagModel)) return false;
  if (MPI_Ibcast(g_broadcast.changes.data(), static_cast<int>(g_broadcast.changes.size()), MPI_BYTE, 0,
                 g_dealComm, &g_broadcast.request) != MPI_SUCCESS)
    return false;
  g_shipped = std::move(image);
  g_shippedGeneration = workingModelGeneration();
  return true;
}

// Drives the broadcast to its end. A process that is lost leaves it
// unfinished: the program's end signal, which mpirun then sends, stops the
// wait (false).
bool finishImage() {
  if (g_broadcast.request == MPI_REQUEST_NULL) return true;
  for (int spins = 0;; ++spins) {
    int done = 0;
    if (MPI_Test(&g_broadcast.request, &done, MPI_STATUS_IGNORE) != MPI_SUCCESS) return false;
    if (done != 0) break;
    if (platform::endSignal() != 0) return false;
    if (spins > kSpinningProbes) {
      const timespec t{0, kShortSleepNs};
      nanosleep(&t, nullptr);
    }
  }
  g_broadcast.changes = {};
  return true;
}

// What a point of each kind costs where it is evaluated, as the processes
// measured it on the current working model. A point cheaper than
// kCheapPoint costs less to evaluate than to send and take back: the
// program then evaluates the points of that kind itself, which gives the
// same answers.
struct PointCost {
  int generation = -1;
  double seconds = 0.0;
};
constexpr double kCheapPoint = 5e-6;
// KESTRA_DEAL_EVERY_POINT=1 in the environment deals cheap points out too:
// for the tests, which compare the reports of dealt points on small models,
// and for measuring the cost of dealing.
const bool g_dealEveryPoint = [] {
  const char* v = std::getenv("KESTRA_DEAL_EVERY_POINT");
  return v != nullptr && std::string_view(v) == "1";
}();
std::array<PointCost, 16> g_costs;

PointCost& costOf(PointKind kind) { return g_costs[static_cast<std::size_t>(kind) % g_costs.size()]; }

// Kinds whose points process 0 evaluates too while it waits for answers, by
// the routine the other processes use: a plug-in function's difference
// points leave nothing in the working model that the method reads after
// them (it takes their values from what was dealt), and process 0 is idle
// there otherwise, waiting on a search that cannot go on without them. A
// direction pair is searched from the state it carries, and the search puts
// the program's own state back; the simulation takes it only where that
// state is still the simulation's. A sample's system function is evaluated
// from its drawn point alone, and a sampling run reads nothing its samples
// leave in the working model. The incremented points of a system's
// differences leave the inputs of the variables they walk set in the
// working model, which what follows reads as the last point leaves them:
// process 0 evaluates that point itself, after any other it evaluates.
// The probes of a design point move the system context's values, which the
// checks put back when they end.
bool evaluatedAlsoHere(PointKind kind) {
  return kind == PointKind::kLibraryValue || kind == PointKind::kIncrementedValues ||
         kind == PointKind::kDirectionPair || kind == PointKind::kConditionedDirectionPair ||
         kind == PointKind::kSystemFunction || kind == PointKind::kDesignPointProbe;
}
bool lastPointLeftHere(PointKind kind) { return kind == PointKind::kIncrementedValues; }

// Point IN evaluated for the program, by process 0 while it waits or by
// another process, silently: an evaluation that issued a message (a
// warning of an inner search or of a plug-in function) or left an error
// pending is left to the method's own evaluation (status 1), which shows it
// where one process does.
int evaluateSilently(PointKind kind, std::span<const double> in, std::span<double> out) {
  // Process 0 deals only with nothing pending (see dealPoints).
  int status = 1;
  return evaluatedWithWords([&] { evaluatePointOfKind(kind, in, out, status); }) ? 1 : status;
}

int dealPoints(PointKind kind, std::size_t inWidth, std::span<const double> inputs, std::size_t outWidth,
               std::span<double> outputs, std::span<int> statuses) {
  const std::size_t n = statuses.size();
  std::ranges::fill(statuses, 1);  // not answered: evaluated by the method itself
  if (n == 0 || g_lost || g_workers.empty()) return 0;
  PointCost& cost = costOf(kind);
  if (!g_dealEveryPoint && cost.generation == workingModelGeneration() && cost.seconds < kCheapPoint)
    return 0;
  double seconds = 0.0;
  std::size_t timed = 0;
  if (!startImage()) {
    reportLost();
    return 0;
  }
  const unsigned serial = ++g_serial;
  const bool alsoHere = evaluatedAlsoHere(kind) && Errtrf().initialised && !Errtrf().pending;
  // The other processes are given points from the front, below LIMIT: not a
  // last point left to this process (evaluated here while waiting, after
  // the others it evaluates, or by the method when that cannot be). Else
  // this process takes its share from the back while it waits, so that
  // the two meet wherever the others' pace brings them.
  const bool lastHere = lastPointLeftHere(kind);
  std::size_t limit = lastHere ? n - 1 : n;
  // This process counts among those the block is cut for when it takes a
  // share: the chunks held ahead elsewhere then leave it its part.
  const std::size_t processes = g_workers.size() + (alsoHere ? 1 : 0);
  // The fewest points of a chunk: as many as kChunkSeconds takes where the
  // points' cost is known (from any working model: a guess for the size of
  // a message only).
  const std::size_t least =
      cost.seconds > 0.0 ? static_cast<std::size_t>(std::min(1e6, std::ceil(kChunkSeconds / cost.seconds)))
                         : 1;
  std::size_t next = 0;
  std::vector<int> busy(static_cast<std::size_t>(g_size), 0);          // chunks dealt, not answered
  std::vector<std::size_t> held(static_cast<std::size_t>(g_size), 0);  // their points
  std::size_t heldAll = 0;
  std::size_t outstanding = 0;
  auto chunkNow = [&] {
    const std::size_t left = limit - next;
    const std::size_t guided = (left + processes * kChunksPerProcess - 1) / (processes * kChunksPerProcess);
    return std::min(left, std::max({least, guided, std::size_t{1}}));
  };
  auto send = [&](int w) {
    const std::size_t count = chunkNow();
    std::vector<double> message(kWorkHead + count * inWidth, 0.0);
    message[0] = serial;
    message[1] = static_cast<double>(kind);
    message[2] = static_cast<double>(inWidth);
    message[3] = static_cast<double>(outWidth);
    message[4] = static_cast<double>(next);
    message[5] = static_cast<double>(count);
    std::copy_n(inputs.begin() + static_cast<std::ptrdiff_t>(next * inWidth), count * inWidth,
                message.begin() + kWorkHead);
    if (!sendDoubles(std::move(message), w, kTagWork)) return false;
    next += count;
    ++busy[static_cast<std::size_t>(w)];
    held[static_cast<std::size_t>(w)] += count;
    heldAll += count;
    ++outstanding;
    return true;
  };
  for (int ahead = 0; ahead < kChunksAhead; ++ahead)
    for (std::size_t i = 0; i < g_workers.size() && next < limit; ++i)
      if (!send(g_workers[i])) {
        reportLost();
        return 0;
      }
  if (!finishImage()) {
    reportLost();
    return 0;
  }
  bool stopped = false;
  auto stoppedAt = std::chrono::steady_clock::now();
  std::vector<double> answer;
  while (outstanding > 0) {
    MPI_Status st;
    const bool got = waitForMessage(MPI_ANY_SOURCE, kTagAnswer, st, [&] {
      if (!stopped && XSINTR()) {
        // The user's interrupt reaches every process: what is being
        // evaluated is abandoned and nothing more is dealt out.
        stopped = true;
        stoppedAt = std::chrono::steady_clock::now();
        for (int w : g_workers)
          for (int k = 0; k < busy[static_cast<std::size_t>(w)]; ++k)
            MPI_Send(nullptr, 0, MPI_BYTE, w, kTagAbandon, MPI_COMM_WORLD);
      }
      if (!stopped && alsoHere && (lastHere ? next < n : next < limit)) {
        const std::size_t j = lastHere ? next++ : --limit;
        statuses[j] = evaluateSilently(kind, inputs.subspan(j * inWidth, inWidth),
                                       outputs.subspan(j * outWidth, outWidth));
        return false;
      }
      return stopped &&
             (platform::endSignal() != 0 || std::chrono::steady_clock::now() - stoppedAt > kInterruptWait);
    });
    settleSends();
    if (!got) break;
    int count = 0;
    MPI_Get_count(&st, MPI_DOUBLE, &count);
    answer.resize(static_cast<std::size_t>(std::max(count, 0)));
    if (MPI_Recv(answer.data(), count, MPI_DOUBLE, st.MPI_SOURCE, kTagAnswer, MPI_COMM_WORLD,
                 MPI_STATUS_IGNORE) != MPI_SUCCESS) {
      reportLost();
      break;
    }
    // An answer to an earlier block, left over from an interrupt.
    if (answer.size() < kAnswerHead || static_cast<unsigned>(answer[0]) != serial) continue;
    --outstanding;
    const std::size_t w = static_cast<std::size_t>(st.MPI_SOURCE);
    --busy[w];
    const std::size_t first = static_cast<std::size_t>(answer[1]);
    const std::size_t got_n = static_cast<std::size_t>(answer[2]);
    held[w] -= std::min(held[w], got_n);
    heldAll -= std::min(heldAll, got_n);
    if (first + got_n <= n && answer.size() == kAnswerHead + got_n * (outWidth + 1)) {
      seconds += answer[3] * static_cast<double>(got_n);
      timed += got_n;
      std::copy_n(answer.begin() + kAnswerHead, got_n * outWidth,
                  outputs.begin() + static_cast<std::ptrdiff_t>(first * outWidth));
      for (std::size_t j = 0; j < got_n; ++j)
        statuses[first + j] = static_cast<int>(answer[kAnswerHead + got_n * outWidth + j]);
    }
    // A process that is still busy gets a chunk ahead only within its fair
    // share of what is left (the points not dealt and those held anywhere),
    // so that near the block's end no process holds points that another,
    // this one included, would be idle for.
    if (!stopped && next < limit) {
      const std::size_t share = (limit - next + heldAll + processes - 1) / processes;
      if ((held[w] == 0 || !alsoHere || held[w] + chunkNow() <= share) && !send(st.MPI_SOURCE)) {
        reportLost();
        break;
      }
    }
  }
  if (timed > 0) cost = {workingModelGeneration(), seconds / static_cast<double>(timed)};
  if (stopped) {
    for (std::size_t j = 0; j < n; ++j)
      if (statuses[j] != 0) statuses[j] = 11;
    return 11;
  }
  return 0;
}

// The job ends with the program, after its model file is closed: every
// process is told to end, and the answers still on their way (of a block the
// user interrupted) are taken until every process has said goodbye, so that
// none is left waiting to send one. A process that says nothing within
// kByeWait (it has been lost, or mpirun is ending the job) is not waited for,
// and neither is MPI's own end, which would wait for it.
void endJob() {
  if (!g_joined) return;
  g_joined = false;
  for (int w = 1; w < g_size; ++w) MPI_Send(nullptr, 0, MPI_BYTE, w, kTagEnd, MPI_COMM_WORLD);
  const auto start = std::chrono::steady_clock::now();
  int byes = 0;
  std::vector<double> answer;
  while (byes < g_size - 1 && !g_lost) {
    MPI_Status st;
    const bool got = waitForMessage(MPI_ANY_SOURCE, MPI_ANY_TAG, st, [&] {
      return std::chrono::steady_clock::now() - start >
             (platform::endSignal() != 0 ? kByeWaitEnding : kByeWait);
    });
    if (!got) {
      g_lost = true;
      break;
    }
    int count = 0;
    MPI_Get_count(&st, MPI_BYTE, &count);
    answer.resize(static_cast<std::size_t>(std::max(count, 0)) / sizeof(double) + 1);
    MPI_Recv(answer.data(), count, MPI_BYTE, st.MPI_SOURCE, st.MPI_TAG, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    if (st.MPI_TAG == kTagBye) ++byes;
  }
  settleSends();
  if (!g_lost) MPI_Finalize();
}

// ---- Processes 1 .. K-1: evaluating points.

int serve() {
  // Nothing of a worker's reaches the terminal: the reports are process 0's.
  setAppHooks(AppHooks{[](int, int, std::string_view) {}, [](int, std::string_view) {},
                       [](std::string_view) {}, [] {}});
  setUiHooks(UiHooks{[](int, std::string_view) {}, [] { return PAGER_CONTINUE; }});
  setInterruptPoll({});
  bool haveModel = false;
  std::vector<char> bytes, changes;
  std::vector<double> work, reply;
  for (;;) {
    MPI_Status st;
    if (!waitForMessage(0, MPI_ANY_TAG, st, [] { return false; })) return 1;
    int count = 0;
    switch (st.MPI_TAG) {
      case kTagModel: {
        std::uint64_t size[2] = {0, 0};
        MPI_Get_count(&st, MPI_BYTE, &count);
        if (count != static_cast<int>(sizeof size) ||
            MPI_Recv(size, count, MPI_BYTE, 0, kTagModel, MPI_COMM_WORLD, MPI_STATUS_IGNORE) != MPI_SUCCESS)
          return 1;
        changes.resize(static_cast<std::size_t>(size[1]));
        MPI_Request request = MPI_REQUEST_NULL;
        if (MPI_Ibcast(changes.data(), static_cast<int>(changes.size()), MPI_BYTE, 0, g_dealComm, &request) !=
                MPI_SUCCESS ||
            MPI_Wait(&request, MPI_STATUS_IGNORE) != MPI_SUCCESS)
          return 1;
        forgetPreparedPoints();
        haveModel = applyImageChanges(bytes, static_cast<std::size_t>(size[0]), changes) &&
                    takeWorkingModelImage(bytes);
        break;
      }
      case kTagWork: {
        MPI_Get_count(&st, MPI_DOUBLE, &count);
        work.resize(static_cast<std::size_t>(std::max(count, 0)));
        if (MPI_Recv(work.data(), count, MPI_DOUBLE, 0, kTagWork, MPI_COMM_WORLD, MPI_STATUS_IGNORE) !=
            MPI_SUCCESS)
          return 1;
        if (work.size() < kWorkHead) return 1;
        const auto kind = static_cast<PointKind>(static_cast<int>(work[1]));
        const std::size_t inWidth = static_cast<std::size_t>(work[2]);
        const std::size_t outWidth = static_cast<std::size_t>(work[3]);
        const std::size_t n = static_cast<std::size_t>(work[5]);
        if (work.size() != kWorkHead + n * inWidth) return 1;
        reply.assign(kAnswerHead + n * (outWidth + 1), 0.0);
        reply[0] = work[0];
        reply[1] = work[4];
        reply[2] = static_cast<double>(n);
        bool abandoned = false;
        const auto started = std::chrono::steady_clock::now();
        for (std::size_t j = 0; j < n; ++j) {
          int status = 11;
          int flag = 0;
          if (!abandoned) {
            MPI_Iprobe(0, kTagAbandon, MPI_COMM_WORLD, &flag, MPI_STATUS_IGNORE);
            if (flag != 0) {
              MPI_Recv(nullptr, 0, MPI_BYTE, 0, kTagAbandon, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
              abandoned = true;
            }
          }
          if (!abandoned && haveModel) {
            std::span<const double> in(work.data() + kWorkHead + j * inWidth, inWidth);
            std::span<double> out(reply.data() + kAnswerHead + j * outWidth, outWidth);
            status = evaluateSilently(kind, in, out);
          } else if (!abandoned) {
            status = 1;
          }
          reply[kAnswerHead + n * outWidth + j] = status;
        }
        reply[3] = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count() /
                   static_cast<double>(std::max<std::size_t>(n, 1));
        if (MPI_Send(reply.data(), static_cast<int>(reply.size()), MPI_DOUBLE, 0, kTagAnswer,
                     MPI_COMM_WORLD) != MPI_SUCCESS)
          return 1;
        break;
      }
      case kTagAbandon:
        // Came after the chunk it was meant for had been answered.
        MPI_Recv(nullptr, 0, MPI_BYTE, 0, kTagAbandon, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
        break;
      case kTagEnd:
        MPI_Recv(nullptr, 0, MPI_BYTE, 0, kTagEnd, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
        MPI_Send(nullptr, 0, MPI_BYTE, 0, kTagBye, MPI_COMM_WORLD);
        return 0;
      default:
        return 1;
    }
  }
}

// ---- At start: the same plug-in function library everywhere.

// What a process tells process 0 of its plug-in function library: whether
// it loaded one (byte 0), a digest of its file (bytes 8-15) and why none was
// loaded (from byte 16, cut short).
constexpr std::size_t kLibraryRecord = 256;
constexpr std::size_t kLibraryReason = 16;

std::array<char, kLibraryRecord> libraryRecord() {
  std::array<char, kLibraryRecord> r{};
  const PluginLibraryIdentity& id = FUNLIBIDENTITY();
  r[0] = id.loaded ? 1 : 0;
  std::memcpy(r.data() + 8, &id.digest, sizeof id.digest);
  std::memcpy(r.data() + kLibraryReason, id.failure.data(),
              std::min(id.failure.size(), kLibraryRecord - kLibraryReason - 1));
  return r;
}

// "1, 2 and 5".
std::string rankList(const std::vector<int>& ranks) {
  std::string text;
  for (std::size_t i = 0; i < ranks.size(); ++i) {
    if (i > 0) text += i + 1 == ranks.size() ? " and " : ", ";
    text += std::to_string(ranks[i]);
  }
  return text;
}

// Process 0 compares the records RECORDS of all processes with its own and
// chooses the processes that are dealt points. A process with another
// library (another build gives other values for the same call, and the
// reports would mix the two) refuses the job: false, with the message
// issued. A process that has no library where process 0 has one would fail
// every point of its functions: it is dealt nothing, and the program says so
// once.
bool sameLibraries(const std::vector<char>& records) {
  const auto record = [&](int rank) {
    return records.data() + static_cast<std::size_t>(rank) * kLibraryRecord;
  };
  const auto digest = [&](int rank) {
    std::uint64_t d = 0;
    std::memcpy(&d, record(rank) + 8, sizeof d);
    return d;
  };
  const bool here = record(0)[0] != 0;
  std::vector<int> other, none;
  std::string reason;
  for (int w = 1; w < g_size; ++w) {
    const bool loaded = record(w)[0] != 0;
    if (loaded && (!here || digest(w) != digest(0))) {
      other.push_back(w);
    } else if (!loaded && here) {
      if (none.empty()) reason = std::string(record(w) + kLibraryReason);
      none.push_back(w);
    } else {
      g_workers.push_back(w);
    }
  }
  if (!other.empty()) {
    MSGPUT(std::string(other.size() == 1 ? "Process " : "Processes ") + rankList(other));
    MSGADDTXT(1, other.size() == 1 ? "has" : "have");
    MSGADDTXT(1, here ? "another plug-in function library than process 0: the job is refused."
                      : "a plug-in function library and process 0 has none: the job is refused.");
    MSGUSE(2);
    return false;
  }
  if (!none.empty()) {
    MSGPUT(std::string(none.size() == 1 ? "Process " : "Processes ") + rankList(none));
    MSGADDTXT(1, none.size() == 1 ? "evaluates" : "evaluate");
    MSGADDTXT(1, "no points, process 0 evaluates them all:");
    MSGADDTXT(1, reason);
    MSGUSE(1);
  }
  return true;
}

// Every process sends process 0 its record, and learns whether the job goes
// on. True when it does.
bool jobAgreed() {
  const std::array<char, kLibraryRecord> mine = libraryRecord();
  std::vector<char> all(g_rank == 0 ? kLibraryRecord * static_cast<std::size_t>(g_size) : 0);
  if (MPI_Gather(mine.data(), static_cast<int>(kLibraryRecord), MPI_BYTE, all.data(),
                 static_cast<int>(kLibraryRecord), MPI_BYTE, 0, MPI_COMM_WORLD) != MPI_SUCCESS)
    return false;
  int go = g_rank == 0 && sameLibraries(all) ? 1 : 0;
  if (MPI_Bcast(&go, 1, MPI_INT, 0, MPI_COMM_WORLD) != MPI_SUCCESS) return false;
  if (go == 0) return false;
  // Which processes are dealt points: they and process 0 share the image's
  // broadcasts.
  std::vector<char> dealt(static_cast<std::size_t>(g_size), 0);
  dealt[0] = 1;
  for (int w : g_workers) dealt[static_cast<std::size_t>(w)] = 1;
  if (MPI_Bcast(dealt.data(), g_size, MPI_BYTE, 0, MPI_COMM_WORLD) != MPI_SUCCESS ||
      MPI_Comm_split(MPI_COMM_WORLD, dealt[static_cast<std::size_t>(g_rank)] != 0 ? 0 : MPI_UNDEFINED, g_rank,
                     &g_dealComm) != MPI_SUCCESS)
    return false;
  if (g_dealComm != MPI_COMM_NULL) MPI_Comm_set_errhandler(g_dealComm, MPI_ERRORS_RETURN);
  return true;
}

}  // namespace

void ParallelInit(int& argc, char**& argv) {
  if (!startedByMpirun()) return;
  if (MPI_Init(&argc, &argv) != MPI_SUCCESS) return;
  // A failed message is answered, not fatal: the program then evaluates the
  // points itself and its model file is closed in order.
  MPI_Comm_set_errhandler(MPI_COMM_WORLD, MPI_ERRORS_RETURN);
  MPI_Comm_rank(MPI_COMM_WORLD, &g_rank);
  MPI_Comm_size(MPI_COMM_WORLD, &g_size);
  g_joined = true;
}

std::optional<int> ParallelServe() {
  if (!g_joined) return std::nullopt;
  if (!jobAgreed()) {
    g_joined = false;
    MPI_Finalize();
    return 1;
  }
  if (g_rank != 0) {
    const int code = serve();
    g_joined = false;
    if (code == 0) MPI_Finalize();
    // A worker whose program process went away without a word ends at once.
    else
      std::_Exit(code);
    return code;
  }
  if (!g_workers.empty()) setPointDealer(dealPoints);
  std::atexit(endJob);
  return std::nullopt;
}

int ParallelProcesses() { return g_size; }

#endif

}  // namespace kestra
