// DWWVPR, DWWVPT, DWWVLN, DWWVGR, DWWVGT.
#include "plots/graph_data/value_store.hpp"

#include <algorithm>
#include <cstdint>

#include "plots/state/options.hpp"
#include "plots/state/pictor_state.hpp"

namespace kestra {

namespace {

// Appends an item to the table, its elements beginning behind the used part
// of its pool; the caller has checked the room. Answers its table position.
int vsAppendItem(PictorValueStore& v, int id, int kind, int length, int width) {
  const auto k = static_cast<std::size_t>(v.VSCNT++);
  int& used = kind == PICTOR_VALUE_TEXTS ? v.VSTUSE : v.VSRUSE;
  v.VSID[k] = id;
  v.VSBEG[k] = used + 1;
  v.VSLEN[k] = length;
  v.VSKIND[k] = kind;
  v.VSWID[k] = width;
  used += kind == PICTOR_VALUE_TEXTS ? length * width : length;
  return static_cast<int>(k);
}

// Finds room for an item of SIZE pool elements (LENGTH elements of WIDTH) of
// KIND under ID (below 1: a new identifier, returned in ID). An item ID that
// keeps its size keeps its place; one of another size moves to the end of its
// pool. Answers the item's table position, or -1 with STATUS 1 (no room) or
// 2 (no item ID of the kind).
int vsPlaceItem(int& id, int kind, int length, int width, std::int64_t size, int limit, int& status) {
  PictorValueStore& v = pictorState().values;
  const int used = kind == PICTOR_VALUE_TEXTS ? v.VSTUSE : v.VSRUSE;
  if (id < 1) {
    if (used + size > limit || v.VSCNT >= PICTOR_VALUE_ITEMS) {
      status = 1;
      return -1;
    }
    const int position = vsAppendItem(v, v.VSNEXT, kind, length, width);
    id = v.VSNEXT++;
    status = 0;
    return position;
  }
  const int position = pictorFindValueItem(v, id, kind);
  if (position < 0) {
    status = 2;
    return -1;
  }
  const auto k = static_cast<std::size_t>(position);
  const int oldSize = kind == PICTOR_VALUE_TEXTS ? v.VSLEN[k] * v.VSWID[k] : v.VSLEN[k];
  if (used + size - oldSize > limit) {
    status = 1;
    return -1;
  }
  status = 0;
  if (size == oldSize) {
    v.VSLEN[k] = length;
    v.VSWID[k] = width;
    return position;
  }
  DWKDAT(id);
  return vsAppendItem(v, id, kind, length, width);
}

// The number of elements of item POSITION delivered from FIRST: COUNT in the
// number wanted, bounded by the item and the receiver's ROOM; answers the
// first element's offset (from 0) within the item.
int vsDeliverable(const PictorValueStore& v, int position, int first, int& count, std::size_t room) {
  const int start = std::max(first, 1);
  const int left = v.VSLEN[static_cast<std::size_t>(position)] - start + 1;
  count =
      std::max(0, std::min({count, left, static_cast<int>(std::min<std::size_t>(room, PICTOR_TEXT_POOL))}));
  return start - 1;
}

}  // namespace

void DWWVPR(int& ID, std::span<const float> VALUES, int& STATUS) {
  const auto n = static_cast<std::int64_t>(VALUES.size());
  const int length = static_cast<int>(std::min<std::int64_t>(n, PICTOR_REAL_POOL + 1));
  const int position = vsPlaceItem(ID, PICTOR_VALUE_REALS, length, 0, n, PICTOR_REAL_POOL, STATUS);
  if (position < 0) return;
  PictorValueStore& v = pictorState().values;
  std::copy(VALUES.begin(), VALUES.end(),
            v.VSREAL.begin() + static_cast<std::ptrdiff_t>(v.VSBEG[static_cast<std::size_t>(position)] - 1));
}

void DWWVPT(int& ID, std::span<const std::string> TEXTS, int WIDTH, int& STATUS) {
  const int width = std::max(WIDTH, 0);
  const auto n = static_cast<std::int64_t>(TEXTS.size());
  const std::int64_t size = n * width;
  const int length = static_cast<int>(std::min<std::int64_t>(n, PICTOR_TEXT_POOL + 1));
  const int position = vsPlaceItem(ID, PICTOR_VALUE_TEXTS, length, width, size, PICTOR_TEXT_POOL, STATUS);
  if (position < 0) return;
  PictorValueStore& v = pictorState().values;
  auto at = static_cast<std::size_t>(v.VSBEG[static_cast<std::size_t>(position)] - 1);
  const auto w = static_cast<std::size_t>(width);
  for (const std::string& text : TEXTS) {
    const std::size_t kept = std::min(text.size(), w);
    v.VSTEXT.replace(at, kept, text, 0, kept);
    std::fill_n(v.VSTEXT.begin() + static_cast<std::ptrdiff_t>(at + kept), w - kept, ' ');
    at += w;
  }
}

int DWWVLN(int ID) {
  const PictorValueStore& v = pictorState().values;
  const int position = pictorFindValueItem(v, ID, 0);
  return position < 0 ? 0 : v.VSLEN[static_cast<std::size_t>(position)];
}

void DWWVGR(int ID, int FIRST, int& COUNT, std::span<float> VALUES, int& STATUS) {
  const PictorValueStore& v = pictorState().values;
  const int position = pictorFindValueItem(v, ID, PICTOR_VALUE_REALS);
  if (position < 0) {
    COUNT = 0;
    STATUS = 2;
    return;
  }
  STATUS = 0;
  const int offset = vsDeliverable(v, position, FIRST, COUNT, VALUES.size());
  const auto from = v.VSREAL.begin() + (v.VSBEG[static_cast<std::size_t>(position)] - 1 + offset);
  std::copy_n(from, COUNT, VALUES.begin());
}

void DWWVGT(int ID, int FIRST, int& COUNT, std::span<std::string> TEXTS, int WIDTH, int& STATUS) {
  const PictorValueStore& v = pictorState().values;
  const int position = pictorFindValueItem(v, ID, PICTOR_VALUE_TEXTS);
  if (position < 0) {
    COUNT = 0;
    STATUS = 2;
    return;
  }
  const auto k = static_cast<std::size_t>(position);
  const int width = std::max(WIDTH, 0);
  STATUS = width < v.VSWID[k] ? 4 : 0;
  const int offset = vsDeliverable(v, position, FIRST, COUNT, TEXTS.size());
  const auto w = static_cast<std::size_t>(v.VSWID[k]);
  const auto kept = std::min(w, static_cast<std::size_t>(width));
  std::size_t at = static_cast<std::size_t>(v.VSBEG[k] - 1) + static_cast<std::size_t>(offset) * w;
  for (int i = 0; i < COUNT; ++i, at += w) {
    std::string& text = TEXTS[static_cast<std::size_t>(i)];
    text.assign(static_cast<std::size_t>(width), ' ');
    text.replace(0, kept, v.VSTEXT, at, kept);
  }
}

}  // namespace kestra
