// A PDF document written through a file opened first, flushed and checked
// at the end, and removed again when any part of it failed.
#include "windows/layer/pdf_output.hpp"

#include <QFile>
#include <QPdfWriter>
#include <QString>
#include <cerrno>
#include <cstring>
#include <utility>

namespace kestra {

WiPdfOutput::WiPdfOutput(std::string path) : path_(std::move(path)) {}

WiPdfOutput::~WiPdfOutput() {
  if (file_) discard();
}

QPdfWriter* WiPdfOutput::begin() {
  if (writer_) return writer_.get();
  file_ = std::make_unique<QFile>(QString::fromLocal8Bit(path_.c_str()));
  if (!file_->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    problem_ = file_->errorString().toLocal8Bit().toStdString();
    file_.reset();
    return nullptr;
  }
  writer_ = std::make_unique<QPdfWriter>(file_.get());
  return writer_.get();
}

void WiPdfOutput::fail(const std::string& reason) {
  problem_ = reason;
  discard();
}

bool WiPdfOutput::finish() {
  if (!file_) return problem_.empty();
  // The painter's end wrote the document's tail; what the file still holds
  // in its buffer goes now, and a short write shows in its error state.
  writer_.reset();
  errno = 0;
  bool whole = file_->flush() && file_->error() == QFileDevice::NoError;
  if (whole) {
    file_->close();
    whole = file_->error() == QFileDevice::NoError;
  }
  if (!whole) {
    // The system's word for a short write (no space left) where Qt's file
    // keeps none of its own.
    const int code = errno;
    problem_ =
        code != 0 ? std::string(std::strerror(code)) : file_->errorString().toLocal8Bit().toStdString();
    discard();
    return false;
  }
  file_.reset();
  return true;
}

void WiPdfOutput::discard() {
  writer_.reset();
  if (file_) {
    file_->close();
    file_->remove();
    file_.reset();
  }
}

}  // namespace kestra
