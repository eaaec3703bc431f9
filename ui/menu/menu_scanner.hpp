// The scanner of the menu description language (used by the reader): a
// finite automaton with four modes (normal, string, comment, bounds) over the
// characters of the file stack and the built-in text.
#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ui/menu/menu_reader.hpp"

namespace kestra {

struct MenuScanToken {
  int code = MTOK_END;
  std::string text;  // STRING, NAME, keywords
  int integer = 0;   // INTEGER
  double real = 0;   // REAL
  int variable = 0;  // LAYOUTVAR: the variable's number
};

// One open description file.
struct MenuFileEntry {
  std::string name;
  std::unique_ptr<std::ifstream> stream;
  int lines = 0;       // line breaks read from the file
  int includedAt = 0;  // the line of the file below on which it was included
  bool endSeen = false;
  // Characters given back by the source below before this file was opened;
  // they are read again when reading returns there.
  std::vector<int> belowPushed;
};

// The scanner's fatal error: an empty string. The message is written to the
// error stream by the reader.
struct MenuScanError {
  std::string message;
};

class MenuScanner {
 public:
  explicit MenuScanner(MenuCharReader builtin);
  // The next token; scanner errors throw MenuScanError.
  MenuScanToken next();
  int line() const { return line_; }
  // The pending NOTE about a word spelled like a keyword in another case.
  const std::string& note() const { return note_; }
  std::vector<MenuFileEntry>& files() { return files_; }
  const std::vector<MenuFileEntry>& files() const { return files_; }
  bool push(const std::string& path);
  bool pop();
  void dropBuiltin() { builtin_ = nullptr; }
  bool readingBuiltin() const { return files_.empty() && builtin_ != nullptr; }

 private:
  // Character classes of the reader: -1 the end of all input, -2 the end of
  // one file (a token never runs across it).
  static constexpr int kEnd = -1;
  static constexpr int kFileEnd = -2;
  int get();
  void unget(int c) { pushed_.push_back(c); }
  void countLine();
  MenuScanToken scanNumber(int first, bool boundsMode);
  MenuScanToken scanWord(int first);
  MenuScanToken scanString();

  MenuCharReader builtin_;
  bool builtinDone_ = false;
  std::vector<MenuFileEntry> files_;
  std::vector<int> pushed_;  // characters given back, the last one read first
  bool boundsMode_ = false;
  int line_ = 1;
  std::string note_;
};

}  // namespace kestra
