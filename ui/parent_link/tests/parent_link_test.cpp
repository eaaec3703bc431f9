// The parent link: attributes, the unconnected paths through standard input
// and output, and the header protocol over a scripted channel.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/messages/messages.hpp"
#include "base/messages/status_word.hpp"
#include "testsupport/files.hpp"
#include "testsupport/message_buffer.hpp"
#include "testsupport/temp_folder.hpp"
#include "ui/buffer/key_value_buffer.hpp"
#include "ui/output/pending_output.hpp"
#include "ui/parent_link/parent_link.hpp"

namespace kestra {
namespace {

// A channel scripted by the test: what the parent sends waits in incoming;
// what the child sends is collected in sent.
struct ScriptedChannel {
  // Replies are consumed by moving position forward, never by erasing. A test can therefore append
  // more replies halfway, and position equal to incoming.size() shows that everything was read.
  std::string incoming;
  std::size_t position = 0;
  std::string sent;

  // Bytes in one unit of a transfer, since the link counts units and the strings here count bytes.
  // Two units of 'd' take 16 bytes; any letter other than 'd' and 'b' counts as 4.
  static int unitSize(char unit) { return unit == 'd' ? 8 : unit == 'b' ? 1 : 4; }

  // send and receive capture this, so the object must stay alive and in place for as long as the
  // link may transfer data. open and close touch no member.
  PeLnkChannel hooks() {
    PeLnkChannel c;
    c.open = [](std::string_view, int, int& channel) { channel = 7; };
    c.send = [this](char unit, int, const void* data, int count, int& done) {
      sent.append(static_cast<const char*>(data), static_cast<std::size_t>(count * unitSize(unit)));
      done = count;
    };
    c.receive = [this](char unit, int, void* data, int count, int& done) {
      const std::size_t size = static_cast<std::size_t>(unitSize(unit));
      // Integer division offers whole units only: with 10 bytes left, a request in 'd' gets one
      // unit and the last 2 bytes stay unread. A dry script gives done = 0 instead of waiting.
      const std::size_t available = (incoming.size() - position) / size;
      done = static_cast<int>(std::min<std::size_t>(available, static_cast<std::size_t>(count)));
      if (done > 0) std::memcpy(data, incoming.data() + position, static_cast<std::size_t>(done) * size);
      position += static_cast<std::size_t>(done) * size;
    };
    c.close = [](int& channel) { channel = 0; };
    return c;
  }
};

// Gives the header as the raw bytes of the struct, so expected and sent traffic can be compared as
// strings. At most 31 bytes of the key are copied; a longer one is cut.
std::string header(int code, int count, std::string_view key = {}) {
  PeLnkHeader h;
  h.code = code;
  h.count = count;
  if (!key.empty()) std::memcpy(h.key, key.data(), std::min<std::size_t>(key.size(), 31));
  return std::string(reinterpret_cast<const char*>(&h), sizeof h);
}

// The parent's reply to one transfer: count 0 answers a header, any other count answers a data
// block of that many units.
std::string ack(int count) { return header(PELNK_ACK_RECEIVED, count); }

// Copies the vector's memory as it stands, so T must be a plain value type such as int or double.
template <class T>
std::string bytesOf(const std::vector<T>& values) {
  return std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

// Joins both names with a slash so that one comparison checks the pair.
std::string statusRoutine() {
  std::string routine;
  std::string setter;
  MSGSTSNAM(routine, setter);
  return routine + "/" + setter;
}

int statusCode() {
  int code = 0;
  int level = 0;
  MSGSTSGET(code, level);
  return code;
}

class ParentLinkTest : public ::testing::Test {
 protected:
  // The link, the buffer, the status word and the pending output live outside the fixture, so
  // whatever an earlier test left in them is cleared here.
  void SetUp() override {
    int nstars = 5;
    int mstaru = 5;
    ALERTS(0, nstars, mstaru);
    MSGCLR();
    PeLnkReset();
    BfReset();
    MSGSTSCLR();
    TsOutReset();
  }
  void TearDown() override {
    if (input_ != nullptr) std::fclose(input_);
    PeLnkReset();
    BfReset();
    MSGSTSCLR();
    // Drains the messages nobody compared, or they would turn up in the next test's list.
    msgtest::takeLines();
  }

  // Standard input of the unconnected receive reads this text.
  void feed(const std::string& text) {
    held_ = text;
    // fmemopen reads the given memory in place. The text therefore lives in the member held_,
    // which must not change while the stream is open, and it must not be empty, because a zero
    // size may be refused.
    input_ = fmemopen(held_.data(), held_.size(), "r");
    ASSERT_NE(input_, nullptr);
    PeLnkSetInput(input_);
  }

  // Opens the link over the script. The hooks must be in place before PeLnkOpen, and a current
  // process must be chosen before its attributes can be set.
  void connect(ScriptedChannel& channel) {
    PeLnkSetChannel(channel.hooks());
    PeLnkSet("Parent");
    PeLnkSetInt("net-address", 5);
    PeLnkOpen();
  }

  std::string held_ = std::string(1, ' ');
  std::FILE* input_ = nullptr;
};

TEST_F(ParentLinkTest, AttributeNamesAreMatchedByAbbreviationInTheirOrder) {
  int value = -1;
  // With no current process, even a valid attribute name gives -4, and the same code lands in the
  // status word.
  EXPECT_EQ(PeLnkGetInt("net-address", value), -4);
  EXPECT_EQ(statusCode(), -4);
  msgtest::takeLines();

  ASSERT_EQ(PeLnkSet("Parent"), 0);
  EXPECT_EQ(*PeLnkCurrentName(), "Parent");
  EXPECT_EQ(PeLnkGetInt("opened", value), 0);
  EXPECT_EQ(value, 0);
  // Case is ignored and each part between hyphens may be shortened, as in "N-A". The value goes
  // back to 0 after each round, so reading 12 proves that this very spelling reached the
  // attribute.
  for (const char* name : {"NET-ADDRESS", "net", "N-A"}) {
    EXPECT_EQ(PeLnkSetInt(name, 12), 0) << name;
    EXPECT_EQ(PeLnkGetInt("net-address", value), 0);
    EXPECT_EQ(value, 12);
    PeLnkSetInt("net-address", 0);
  }
  TKGINT("Net-Address     ", value);
  EXPECT_EQ(value, 0);

  MSGSTSCLR();
  // "OPENED" can be read as an integer but not set, so the setter answers as if the name did not
  // exist.
  EXPECT_EQ(PeLnkSetInt("OPENED", 1), -11);
  EXPECT_EQ(statusRoutine(), "STAGEIO PROCESS/PeLnkSetInt");
  EXPECT_EQ(msgtest::takeLines(), std::vector<std::string>{"There is no integer attribute named: OPENED"});
  EXPECT_EQ(PeLnkSetText(nullptr, "x"), -11);
  EXPECT_EQ(msgtest::takeLines(), std::vector<std::string>{"Illegal attribute type: NULL"});

  // Blanks around a value are trimmed. A value of nothing but white space leaves the attribute
  // unset, which reads as nullopt and not as an empty string.
  EXPECT_EQ(PeLnkSetText("MODEL", "  beam  "), 0);
  EXPECT_EQ(PeLnkGetText("MODEL-PREFIX"), "beam");
  EXPECT_EQ(PeLnkSetText("user", " \t "), 0);
  EXPECT_EQ(PeLnkGetText("USER"), std::nullopt);

  PeLnkSetText("PROGRAM", "kestra");
  // The same argument is added twice and deleted once, yet none of it remains; the program name
  // leads the list.
  PeLnkSetText("ARG-ADD", "/interface=line");
  PeLnkSetText("ARG-ADD", "/interface=line");
  PeLnkSetText("ARG-ADD", "/status=new");
  PeLnkSetText("ARG-DELETE", "/interface=line");
  EXPECT_EQ(PeLnkArguments(), (std::vector<std::string>{"kestra", "/status=new"}));
}

TEST_F(ParentLinkTest, ANeverOpenedParentRefusesCloseAndCanBeDeleted) {
  PeLnkSet("Parent");
  // The codes tell two cases apart: -3 for a known process that was never opened, -4 when there is
  // no current process, as after the deletion below.
  EXPECT_EQ(PeLnkClose(), -3);
  EXPECT_EQ(msgtest::takeLines(), std::vector<std::string>{"Cannot close Parent, process is not open"});
  EXPECT_EQ(PeLnkDelete("parent"), 0);
  EXPECT_EQ(PeLnkCurrentName(), std::nullopt);
  EXPECT_EQ(PeLnkDelete("Parent"), -1);
  EXPECT_EQ(msgtest::takeLines(),
            std::vector<std::string>{"Cannot delete process Parent, it does not exist"});
  EXPECT_EQ(PeLnkClose(), -4);
}

TEST_F(ParentLinkTest, WithoutAParentACommandIsAPromptedLineOfStandardInput) {
  PeLnkSet("Parent");
  // Three kinds of line end: "\r\n" arrives as "\n", "\n" stays, and a last line without one is
  // returned without one. After that an empty string marks the end of input, and its prompt is
  // still printed.
  feed("cre var x\r\nsecond\nlast");
  testing::internal::CaptureStdout();
  EXPECT_EQ(PeLnkReceiveCommand("# "), "cre var x\n");
  EXPECT_EQ(PeLnkReceiveCommand("? "), "second\n");
  EXPECT_EQ(PeLnkReceiveCommand("? "), "last");
  EXPECT_EQ(PeLnkReceiveCommand("? "), "");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "# ? ? ? ");
}

TEST_F(ParentLinkTest, ALineLongerThan999CharactersIsRefusedWhole) {
  PeLnkSet("Parent");
  const std::string longest(PELNK_MAX_COMMAND_LENGTH, 'a');
  // The refused line has 1005 characters. A single call drops all of it, " tail" included, prompts
  // again and returns the next line, hence one result but two prompts.
  feed(std::string(PELNK_MAX_COMMAND_LENGTH + 1, 'b') + " tail\n" + longest + "\n");
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(PeLnkReceiveCommand("# "), longest + "\n");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "# # ");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Input line longer than 999 characters refused."),
            std::string::npos);
}

TEST_F(ParentLinkTest, WithoutAChannelTheBufferIsDumpedOnStandardOutput) {
  testsupport::TempFolder folder;
  const std::string tracePath = (folder / "link.dbg").string();
  PeLnkSet("Parent");
  PeLnkSetText("debug-file", tracePath.c_str());
  BfPutTxt("Prompt", "# ");
  BfPutInt("Count", 3);
  testing::internal::CaptureStdout();
  // An unopened link returns 0 and prints the buffer, with the event's code as a last entry of its
  // own.
  EXPECT_EQ(PeLnkSendEvent(PELNK_EVENT_DONE, 1), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "  Prompt :\n      # \n  Count :\n      3\n  Event :\n      0\n");
  PeLnkSetText("debug-file", nullptr);  // closes the trace
  EXPECT_EQ(testsupport::readText(tracePath),
            "PeLnkSendEvent start\nPeLnkSendEvent exit, process not opened\n");
}

TEST_F(ParentLinkTest, TheEndOfInputMarkerIsComparedWithoutItsLineEnd) {
  const std::string marker(PELNK_END_OF_INPUT_MARKER);
  EXPECT_TRUE(PeLnkIsEndOfInput(marker));
  EXPECT_TRUE(PeLnkIsEndOfInput(marker + "\n"));
  EXPECT_TRUE(PeLnkIsEndOfInput(marker + "\r\n"));
  // Only the line end is ignored; a blank before it makes the text differ from the marker.
  EXPECT_FALSE(PeLnkIsEndOfInput(marker + " \n"));
  EXPECT_FALSE(PeLnkIsEndOfInput(marker.substr(1)));
}

TEST_F(ParentLinkTest, ASentBufferGoesEntryByEntryWithAcknowledgements) {
  ScriptedChannel channel;
  connect(channel);
  int opened = 0;
  PeLnkGetInt("OPENED", opened);
  ASSERT_EQ(opened, 1);
  const std::string longKey(40, 'k');
  BfPutInt(longKey, 4);
  BfPutDvc("Values", std::vector<double>{1.5, -2.0});
  BfPutTxt("Prompt", "# ");
  BfPutTvc("Names", std::vector<std::string>{"X", ""});
  // Two replies for the integer (header, 1 unit), two for the doubles (header, 2 units), three for
  // "Prompt" (header, length header, 3 bytes), four for "Names" and one for the event. The empty
  // second name has a length header but no block, so it needs just one reply.
  channel.incoming = ack(0) + ack(1) + ack(0) + ack(2) + ack(0) + ack(0) + ack(3) + ack(0) + ack(0) + ack(2) +
                     ack(0) + ack(0);
  EXPECT_EQ(PeLnkSendEvent(PELNK_EVENT_DONE, 1), 1);
  // A text's length counts its closing zero, so "# " travels as 3 bytes, while an empty text is
  // sent as length 0 with no data. The 40-letter key arrives cut to 31.
  const std::string expected = header(101, 1, longKey.substr(0, 31)) + bytesOf(std::vector<int>{4}) +
                               header(106, 2, "Values") + bytesOf(std::vector<double>{1.5, -2.0}) +
                               header(107, 1, "Prompt") + header(109, 3) + std::string("# \0", 3) +
                               header(108, 2, "Names") + header(109, 2) + std::string("X\0", 2) +
                               header(109, 0) + header(PELNK_EVENT_DONE, 0);
  EXPECT_EQ(channel.sent, expected);
  // Every scripted reply was used, so the sender waited for exactly as many acknowledgements as
  // listed.
  EXPECT_EQ(channel.position, channel.incoming.size());
}

TEST_F(ParentLinkTest, AMissingAcknowledgementFailsTheEvent) {
  ScriptedChannel channel;
  connect(channel);
  channel.incoming = header(PELNK_ACK_FAILED, 0);
  EXPECT_EQ(PeLnkSendEvent(PELNK_EVENT_FAILED, 0), 0);
  EXPECT_EQ(statusCode(), -9);
  EXPECT_EQ(msgtest::takeLines(), std::vector<std::string>{"Failed to send event: 1 to Parent"});
}

TEST_F(ParentLinkTest, ACommandFromTheParentArrivesAsDataThenEvent201) {
  ScriptedChannel channel;
  connect(channel);
  const std::string command = "cre var x";
  // Event 77 is not the one waited for: it is acknowledged and passed over. The command's length
  // is 9 characters plus the closing zero, which gives the ack(10) below; the zero is not part of
  // the returned text.
  channel.incoming = header(105, 1, "Seed") + bytesOf(std::vector<double>{0.25}) +
                     header(107, 1, "Commandtext") + header(109, static_cast<int>(command.size()) + 1) +
                     command + std::string(1, '\0') + header(77, 0) + header(PELNK_EVENT_COMMAND, 0);
  EXPECT_EQ(PeLnkReceiveCommand("# "), command);
  double seed = 0.0;
  EXPECT_EQ(BfGetDbl("Seed", seed), 0);
  EXPECT_EQ(seed, 0.25);
  // Every header and every block acknowledged; the passed-over event too.
  EXPECT_EQ(channel.sent, ack(0) + ack(1) + ack(0) + ack(0) + ack(10) + ack(0) + ack(0));

  // The header announces two items, but the script runs dry after four bytes. The receive then
  // reports no event and stores no partial entry.
  channel.incoming += header(103, 2, "Short") + std::string(4, 'x');
  EXPECT_EQ(PeLnkReceiveEvent(PELNK_ANY_EVENT), PELNK_ANY_EVENT);
  EXPECT_EQ(BfFindEntry("Short"), nullptr);
  EXPECT_EQ(statusCode(), -10);
}

TEST_F(ParentLinkTest, RandomInputNeverBreaksTheReaders) {
  // The fixed seed repeats the same inputs on each run, so a failing round can be reproduced.
  std::mt19937 random(20261214);
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<int> size(0, 3000);
  for (int round = 0; round < 60; ++round) {
    std::string text(static_cast<std::size_t>(size(random)), '\0');
    // A first draw below 8 out of 256, one chance in 32, forces a newline so that lines of many
    // lengths occur; otherwise a second draw picks any byte, zero included.
    for (char& c : text) c = static_cast<char>(byte(random) < 8 ? '\n' : byte(random));
    // The previous round ended with the link connected to a channel that is now gone. The reset
    // must come before this round's reads, which take the unconnected path.
    PeLnkReset();
    PeLnkSet("Parent");
    if (input_ != nullptr) std::fclose(input_);
    input_ = nullptr;
    feed(text.empty() ? std::string("\n") : text);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::vector<std::optional<std::string>> lines;
    // Each non-empty result uses up at least one byte and the text has at most 3000, so the end is
    // reached well before 5000 reads.
    for (int k = 0; k < 5000; ++k) {
      lines.push_back(PeLnkReceiveCommand("# "));
      if (!lines.back() || lines.back()->empty()) break;
    }
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(lines.back().has_value());
    EXPECT_EQ(*lines.back(), "");
    for (const std::optional<std::string>& line : lines) {
      if (line->empty()) continue;
      // The limit leaves out the newline, hence the + 1; a newline may stand only at the very end
      // of a line.
      EXPECT_LE(line->size(), static_cast<std::size_t>(PELNK_MAX_COMMAND_LENGTH) + 1);
      EXPECT_EQ(line->find('\n'), line->back() == '\n' ? line->size() - 1 : std::string::npos);
    }

    ScriptedChannel channel;
    channel.incoming = text;
    connect(channel);
    MSGSTSCLR();
    // The same bytes now play the parent. The limit of 50 ends the loop even if a malformed header
    // makes a receive return without reading on.
    for (int k = 0; k < 50 && channel.position < channel.incoming.size(); ++k)
      PeLnkReceiveEvent(PELNK_ANY_EVENT);
    msgtest::takeLines();
    TsOutReset();
  }
}

}  // namespace
}  // namespace kestra
