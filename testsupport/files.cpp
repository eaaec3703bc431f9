// Files that a test writes or reads back: a whole file as text or as lines, and a unit connected to
// a file of the test's folder.
#include "testsupport/files.hpp"

#include <fstream>
#include <iterator>

#include "platform/units.hpp"

namespace kestra::testsupport {

std::string dataFile(std::string_view name, std::source_location caller) {
  return (std::filesystem::path(caller.file_name()).parent_path() / "data" / name).string();
}

std::string readText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> readLines(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void writeText(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

int connectUnit(int unit, const std::filesystem::path& file) {
  platform::UnitOpenSpec connection;
  connection.file = file.string();
  connection.status = platform::UnitStatus::Replace;
  return platform::unitOpen(unit, connection);
}

std::vector<std::string> unitLines(int unit, const std::filesystem::path& file) {
  platform::unitFlush(unit);
  return readLines(file);
}

}  // namespace kestra::testsupport
