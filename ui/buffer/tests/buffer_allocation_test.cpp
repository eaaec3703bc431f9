// The buffer's reports of exhausted memory: while a test arms it, the
// program's allocation function refuses every block of at least a chosen size,
// so that a vector's array, an entry, a buffer or a file's lines cannot be
// allocated while everything smaller still can.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "ui/buffer/buffer_files.hpp"
#include "ui/buffer/buffer_state.hpp"
#include "ui/buffer/key_value_buffer.hpp"
#include "ui/buffer/tests/buffer_test_support.hpp"

namespace {
std::size_t g_refuseFrom = 0;  // 0: every block is given
}  // namespace

// The pair below replaces the program's allocation functions together, so
// memory from one always goes back to the other; GCC cannot see that across
// inlined standard containers.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  if (g_refuseFrom != 0 && n >= g_refuseFrom) throw std::bad_alloc();
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace kestra {
namespace {

using BufferAllocationTest = buffertest::BufferTest;

// Blocks of at least `bytes` are refused until the holder goes.
class RefuseBlocks {
 public:
  explicit RefuseBlocks(std::size_t bytes) { g_refuseFrom = bytes; }
  RefuseBlocks(const RefuseBlocks&) = delete;
  RefuseBlocks& operator=(const RefuseBlocks&) = delete;
  ~RefuseBlocks() { g_refuseFrom = 0; }
};

TEST_F(BufferAllocationTest, VectorsWhoseArrayCannotBeAllocatedAreReported) {
  const std::vector<int> ints(1000, 7);
  const std::vector<std::string> texts(1000, "t");
  const std::vector<double> doubles(1000, 0.5);
  const std::vector<float> floats(2000, 0.5f);
  ASSERT_EQ(BfPutDvc("Stored doubles", doubles), 0);
  ASSERT_EQ(BfPutRvc("Stored floats", floats), 0);
  ASSERT_EQ(BfPutTvc("Stored texts", std::vector<std::string>{"a"}), 0);
  struct Case {
    const char* setter;
    std::function<int()> call;
    std::string line;
  };
  std::vector<double> gotDoubles;
  std::vector<float> gotFloats;
  const std::vector<Case> cases = {
      {"BfPutIvc", [&] { return BfPutIvc("Ints", ints); }, "Cannot allocate int vector of 1000 values"},
      {"BfPutTvc", [&] { return BfPutTvc("Stored texts", texts); },
       "Cannot allocate text vector of 1000 values"},
      {"BfGetDvc", [&] { return BfGetDvc("Stored doubles", 0, 0, gotDoubles); },
       "Cannot allocate double vector of 1000 values"},
      {"BfGetRvc", [&] { return BfGetRvc("Stored floats", 0, 0, gotFloats); },
       "Cannot allocate float vector of 2000 values"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setter);
    int status = 0;
    {
      RefuseBlocks refuse(2000);
      status = c.call();
    }
    EXPECT_EQ(status, BF_NO_MEMORY);
    auto [word, lines] = takeReport();
    EXPECT_EQ(word, (buffertest::StatusWord{BF_NO_MEMORY, 2, "STAGEIO", c.setter}));
    EXPECT_EQ(lines, std::vector<std::string>{c.line});
  }
  // A put that failed leaves its entry without values; a get leaves no values.
  EXPECT_NE(BfFindEntry("Ints"), nullptr);
  EXPECT_EQ(BfGetNval("Ints"), 0);
  EXPECT_EQ(BfGetNval("Stored texts"), 0);
  EXPECT_TRUE(gotDoubles.empty());
  EXPECT_TRUE(gotFloats.empty());
  EXPECT_EQ(BfGetNval("Stored doubles"), 1000);
}

TEST_F(BufferAllocationTest, EntriesAndBuffersThatCannotBeAllocatedAreReported) {
  ASSERT_EQ(BfPutInt("Before", 1), 0);
  int status = 0;
  {
    RefuseBlocks refuse(sizeof(BfEntry) + 1);
    status = BfPutInt("k", 1);
  }
  EXPECT_EQ(status, BF_NO_MEMORY);
  auto [word, lines] = takeReport();
  EXPECT_EQ(word, (buffertest::StatusWord{BF_NO_MEMORY, 2, "STAGEIO", "BfAppendEntry"}));
  EXPECT_EQ(lines,
            (std::vector<std::string>{"Out of memory in: BfAppendEntry", "Cannot append key: k of type: 1"}));
  EXPECT_EQ(BfFindEntry("k"), nullptr);

  BfBuffer* made = nullptr;
  {
    // The buffer's own block, held by pointer in the list of buffers.
    RefuseBlocks refuse(sizeof(BfBuffer));
    made = BfSelectBuffer("New");
  }
  EXPECT_EQ(made, nullptr);
  std::tie(word, lines) = takeReport();
  EXPECT_EQ(word, (buffertest::StatusWord{BF_NO_MEMORY, 2, "STAGEIO", "BfAppendBuffer"}));
  EXPECT_EQ(lines, (std::vector<std::string>{"Out of memory in: BfAppendBuffer",
                                             "Cannot append buffer with name: New",
                                             "Cannot select buffer named: New"}));
  EXPECT_NE(BfFindEntry("Before"), nullptr);  // the current buffer stays
}

TEST_F(BufferAllocationTest, AFileWhoseLinesCannotBeHeldLeavesTheBuffer) {
  ASSERT_EQ(BfPutInt("Kept", 1), 0);
  std::string text;
  for (int k = 0; k < 1000; ++k) text += " INT K" + std::to_string(k) + " 1\n";
  text += "% End of data\n";
  int status = 0;
  {
    RefuseBlocks refuse(8000);
    status = BfBufReadText(text, "big.buf");
  }
  EXPECT_EQ(status, BF_NO_MEMORY);
  auto [word, lines] = takeReport();
  EXPECT_EQ(word, (buffertest::StatusWord{BF_NO_MEMORY, 2, "STAGEIO", "BfBufRead"}));
  EXPECT_EQ(lines, (std::vector<std::string>{"Out of memory in: BfBufRead", "Cannot read buffer contents."}));
  EXPECT_EQ(buffertest::bufferEntries().size(), 1u);
  // With memory enough the same file is read.
  EXPECT_EQ(BfBufReadText(text, "big.buf"), 0);
  EXPECT_EQ(BfGetNval("K999"), 1);
}

}  // namespace
}  // namespace kestra
