// The working model of a run as bytes, so that a process with no model file (another machine of a
// cluster) evaluates points on the model the program's own process built.
#include "parallel/model_image.hpp"

#include <cstring>
#include <type_traits>

#include "analysis/evaluation/spaces.hpp"
#include "analysis/setup/events/context_flags.hpp"
#include "analysis/setup/methods/settings_to_options.hpp"
#include "analysis/setup/variables/function_tables.hpp"
#include "analysis/setup/variables/function_variables.hpp"
#include "analysis/setup/variables/variable_data.hpp"
#include "work_areas/analysis_options.hpp"
#include "work_areas/error_tracer.hpp"
#include "work_areas/numeric_limits.hpp"
#include "work_areas/pointer_block.hpp"
#include "work_areas/work_areas.hpp"

namespace kestra {
namespace {

static_assert(std::is_trivially_copyable_v<ANPTRB>);
static_assert(std::is_trivially_copyable_v<GDSTAB>);
static_assert(std::is_trivially_copyable_v<FNTABS>);
static_assert(std::is_trivially_copyable_v<YOPTNS>);

// The option words kept outside the option tables.
constexpr const char* kProcessWords[] = {"NRSAMU", "PRSAMU", "NRRUTO", "PRRUTO",
                                         "PRECUR", "NZTORR", "PZTORR", "NTIME"};
constexpr const char* kRunWords[] = {"VA", "DS"};

// A tag that the image begins with: a stray message is not taken for one.
constexpr std::uint32_t kImageTag = 0x4b574d31;  // "KWM1"

class Writer {
 public:
  template <class T>
  void put(const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* p = reinterpret_cast<const char*>(&value);
    bytes_.insert(bytes_.end(), p, p + sizeof(T));
  }
  template <class T>
  void putSpan(std::span<const T> values) {
    put(static_cast<std::uint64_t>(values.size()));
    const auto* p = reinterpret_cast<const char*>(values.data());
    bytes_.insert(bytes_.end(), p, p + values.size_bytes());
  }
  std::vector<char> take() { return std::move(bytes_); }

 private:
  std::vector<char> bytes_;
};

class Reader {
 public:
  explicit Reader(std::span<const char> bytes) : bytes_(bytes) {}
  template <class T>
  bool get(T& value) {
    if (bytes_.size() - at_ < sizeof(T)) return false;
    std::memcpy(&value, bytes_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return true;
  }
  // A counted run of values: its count, which must be COUNT when given.
  template <class T>
  bool getSpan(std::span<const T>& values, std::uint64_t count = ~std::uint64_t{0}) {
    std::uint64_t n = 0;
    if (!get(n) || (count != ~std::uint64_t{0} && n != count)) return false;
    if (n > (bytes_.size() - at_) / sizeof(T)) return false;
    values = {reinterpret_cast<const T*>(bytes_.data() + at_), static_cast<std::size_t>(n)};
    at_ += static_cast<std::size_t>(n) * sizeof(T);
    return true;
  }
  bool done() const { return at_ == bytes_.size(); }

 private:
  std::span<const char> bytes_;
  std::size_t at_ = 0;
};

template <class T>
bool copyInto(Reader& r, std::span<T> into) {
  std::span<const T> from;
  if (!r.getSpan(from, into.size())) return false;
  std::memcpy(into.data(), from.data(), from.size_bytes());
  return true;
}

}  // namespace

std::vector<char> workingModelImage() {
  Writer w;
  w.put(kImageTag);
  const WKCAPS& c = WkCaps();
  w.put(c);
  w.putSpan<int>(c.IFIVEC > 1 ? IWS(1, c.IFIVEC - 1) : std::span<int>{});
  w.putSpan<double>(c.IFRVEC > 1 ? RWS(1, c.IFRVEC - 1) : std::span<double>{});
  w.putSpan<char>(c.IFCVEC > 1 ? CWS(1, c.IFCVEC - 1) : std::span<char>{});
  w.put(Anptrb());
  w.putSpan<int>(AnoptsIntegers());
  w.putSpan<double>(AnoptsDoubles());
  w.putSpan<int>(CtxflgPointers());
  w.put(Gdstab());
  w.put(Fntabs());
  w.put(Yoptns());
  w.put(runFlagWords());
  for (const char* key : kProcessWords) w.put(GTDPIF(key));
  for (const char* key : kRunWords) w.put(GTKNDN(key));
  w.put(FNATDP());
  return w.take();
}

bool takeWorkingModelImage(std::span<const char> image) {
  Reader r(image);
  std::uint32_t tag = 0;
  WKCAPS caps;
  if (!r.get(tag) || tag != kImageTag || !r.get(caps)) return false;
  if (caps.IFIVEC < 1 || caps.IFRVEC < 1 || caps.IFCVEC < 1) return false;
  STWKCP();
  WkResetUse();
  if (!WkGrowTo(WorkArea::Integer, caps.IFIVEC, "WORKER 1") ||
      !WkGrowTo(WorkArea::Real, caps.IFRVEC, "WORKER 2") ||
      !WkGrowTo(WorkArea::Character, caps.IFCVEC, "WORKER 3"))
    return false;
  WKCAPS& c = WkCaps();
  std::span<const int> ints;
  std::span<const double> reals;
  std::span<const char> chars;
  if (!r.getSpan(ints, static_cast<std::uint64_t>(caps.IFIVEC - 1)) ||
      !r.getSpan(reals, static_cast<std::uint64_t>(caps.IFRVEC - 1)) ||
      !r.getSpan(chars, static_cast<std::uint64_t>(caps.IFCVEC - 1)))
    return false;
  if (!ints.empty())
    std::memcpy(IWS(1, static_cast<int>(ints.size())).data(), ints.data(), ints.size_bytes());
  if (!reals.empty())
    std::memcpy(RWS(1, static_cast<int>(reals.size())).data(), reals.data(), reals.size_bytes());
  if (!chars.empty())
    std::memcpy(CWS(1, static_cast<int>(chars.size())).data(), chars.data(), chars.size_bytes());
  c.IFIVEC = caps.IFIVEC;
  c.IFRVEC = caps.IFRVEC;
  c.IFCVEC = caps.IFCVEC;
  c.MXUSIV = caps.IFIVEC - 1;
  c.MXUSRV = caps.IFRVEC - 1;
  c.MXUSCV = caps.IFCVEC - 1;
  std::array<int, 8> flags{};
  bool atDesignPoint = false;
  if (!r.get(Anptrb()) || !copyInto(r, AnoptsIntegers()) || !copyInto(r, AnoptsDoubles()) ||
      !copyInto(r, std::span<int>(CtxflgPointers())) || !r.get(Gdstab()) || !r.get(Fntabs()) ||
      !r.get(Yoptns()) || !r.get(flags))
    return false;
  setRunFlagWords(flags);
  for (const char* key : kProcessWords) {
    int v = 0;
    if (!r.get(v)) return false;
    STDPIF(key, v);
  }
  for (const char* key : kRunWords) {
    int v = 0;
    if (!r.get(v)) return false;
    STKNDN(key, v);
  }
  if (!r.get(atDesignPoint) || !r.done()) return false;
  STFNDP(atDesignPoint);
  installFunctionRunTables();
  // Points are dealt out only from a run in progress, whose tracer is
  // initialised with nothing pending (a pending error ends the run first).
  ERRINI();
  // The numeric limits that a run's initialisation sets.
  MCHINI();
  // Every function of this process gets its first call again.
  int status = 0;
  DRVAFC(true, status);
  return status == 0;
}

}  // namespace kestra
