// Files that a test writes or reads back: a whole file as text or as lines,
// and a unit connected to a file of the test's folder.
#pragma once

#include <filesystem>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace kestra::testsupport {

// The file NAME of the calling test's data folder (tests/data beside the
// test file). Found from the caller's own path rather than from a definition
// per folder, so that every test program compiles with the same definitions
// and shares one precompiled GoogleTest header.
std::string dataFile(std::string_view name, std::source_location caller = std::source_location::current());

// The file's bytes; empty when it cannot be read.
std::string readText(const std::filesystem::path& file);

// The file's lines without their line ends; none when it cannot be read.
std::vector<std::string> readLines(const std::filesystem::path& file);

// Writes the text as the file's whole contents (bytes as given).
void writeText(const std::filesystem::path& file, const std::string& text);

// Connects the unit to the file, replacing what it held; the unit's open
// status (platform::IOS_OK on success).
int connectUnit(int unit, const std::filesystem::path& file);

// The lines written so far to the file that the unit is connected to (the
// unit is flushed first).
std::vector<std::string> unitLines(int unit, const std::filesystem::path& file);

}  // namespace kestra::testsupport
