// A PDF document written to a file with every write checked, for the
// printer's pages and the text windows' prints alike.
#pragma once

#include <memory>
#include <string>

class QFile;
class QPdfWriter;

namespace kestra {

// The file is opened first, so that a folder in its way or a folder without
// the right to write is known before anything is painted; the writer paints
// into it; the finish flushes and closes it and checks that every byte
// reached the disk. A document that could not be written whole leaves no
// file behind, only the reason.
class WiPdfOutput {
 public:
  explicit WiPdfOutput(std::string path);
  WiPdfOutput(const WiPdfOutput&) = delete;
  WiPdfOutput& operator=(const WiPdfOutput&) = delete;
  ~WiPdfOutput();  // an unfinished document is removed

  // The writer to paint with (its painter ended before finish), nullptr when
  // the file cannot be made: problem() says why.
  QPdfWriter* begin();
  // The painting could not start: the file goes, with the reason.
  void fail(const std::string& reason);
  // True when the whole document is in the file.
  bool finish();

  const std::string& path() const { return path_; }
  const std::string& problem() const { return problem_; }

 private:
  void discard();

  std::string path_;
  std::string problem_;
  std::unique_ptr<QFile> file_;
  std::unique_ptr<QPdfWriter> writer_;
};

}  // namespace kestra
