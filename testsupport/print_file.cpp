// The table printer writing to a file, for the tests of the reports: a file device made current,
// and the printed file read back as the reader sees it.
#include "testsupport/print_file.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "base/tables/page_writer.hpp"
#include "base/tables/table_printer.hpp"
#include "platform/units.hpp"

namespace kestra::testprint {

// Drives the table printer into a file and reads the outcome back. The calls go in order:
// openPrinter(), usePrintFile(), the report under test, fileLines() or fileText(), and
// closePrinter() at the end. The two readers close the printer's files themselves, so that the
// output is complete on disk; reportLines() works on lines already read.
void openPrinter() {
  PGOPTINI();
  int status = -1;
  PTINIT(kDumpUnit, status);
  EXPECT_EQ(status, 0);
}

void closePrinter() {
  int status = 0;
  PTCLOSEF(true, 0, status);
  platform::unitClose(kReportUnit);
  platform::unitClose(kDumpUnit);
}

std::filesystem::path usePrintFile(int type, int width, const std::filesystem::path& folder,
                                   const std::string& name) {
  int device = 0;
  int status = -1;
  PTDEFDEV("FILE", kReportUnit, type, device, status);
  // 95: the device is defined already; its number comes back.
  EXPECT_TRUE(status == 0 || status == 95) << status;
  PTSETFIL("FILE", folder.string() + "/", name, status);
  EXPECT_EQ(status, 0);
  PTDEVSIZ(device, 0, width, status);
  EXPECT_EQ(status, 0);
  PTSELDEV("FILE", device, status);
  EXPECT_EQ(status, 0);
  PTDEVPRE();
  // The printer was given the name without an extension, so the one chosen here has to match what
  // it adds for the type.
  return folder / (name + (type == 2 ? ".csv" : ".LIS"));
}

std::vector<std::string> fileLines(const std::filesystem::path& file) {
  int status = 0;
  PTCLOSEF(true, 0, status);
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string fileText(const std::filesystem::path& file) {
  int status = 0;
  PTCLOSEF(true, 0, status);
  std::ifstream in(file);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> reportLines(const std::vector<std::string>& file, bool fromFirstBox) {
  std::vector<std::string> body;
  bool started = !fromFirstBox;
  bool heading = false;
  for (std::string line : file) {
    // Headings go first, so a box line inside one does not start the body. The sub-page line is
    // dropped too; a heading without one swallows the rest of the file.
    if (line.find('\f') != std::string::npos) heading = true;
    if (heading) {
      if (line.find("SUB PAGE:") != std::string::npos) heading = false;
      continue;
    }
    // The control column goes before the test for blank lines, as a line holding nothing else
    // counts as blank.
    if (!line.empty()) line.erase(0, 1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    // The first box line itself is kept.
    if (!started && line.find("+--") == std::string::npos) continue;
    started = true;
    if (!line.empty()) body.push_back(line);
  }
  return body;
}

}  // namespace kestra::testprint
