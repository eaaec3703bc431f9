// The file-open, folder and printer dialogs, and the printer setting that
// names the PDF file a print writes.
#include "windows/layer/file_dialogs.hpp"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "ui/session/jnldbs_dialog.hpp"
#include "ui/session/tessel_frame.hpp"

namespace kestra {
namespace {

std::string& printerFile() {
  static std::string path;
  return path;
}

// Whether a job has written the chosen file itself: the jobs after it take
// numbered names beside it, so that none overwrites another.
bool& printerFileUsed() {
  static bool used = false;
  return used;
}

QString localText(std::string_view s) {
  return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size()));
}

// The model's folder: that of the journal and database dialog's file, the
// current folder without a dialog or a folder.
std::string modelFolder() {
  MenuItem* root = TsRootItem();
  if (root != nullptr && TsHasJnlDbsDialog() != 0) {
    const std::filesystem::path file(TsJnlDbsFilename(root));
    if (file.has_parent_path()) return file.parent_path().string();
  }
  return std::filesystem::current_path().string();
}

}  // namespace

std::vector<std::string> WiFileFilters(std::string_view filter) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= filter.size()) {
    const std::size_t bar = filter.find('|', start);
    const std::size_t end = bar == std::string_view::npos ? filter.size() : bar;
    parts.emplace_back(filter.substr(start, end - start));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  std::vector<std::string> filters;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string description = parts[i];
    // The description's own pattern list gives way to the patterns.
    if (const std::size_t open = description.rfind('(');
        open != std::string::npos && description.back() == ')')
      description.erase(open);
    while (!description.empty() && description.back() == ' ') description.pop_back();
    std::string patterns = parts[i + 1];
    for (char& c : patterns)
      if (c == ';') c = ' ';
    filters.push_back(description + " (" + patterns + ")");
  }
  return filters;
}

WiChosenFile WiChosenFilePositions(std::string path) {
  WiChosenFile chosen;
  const std::size_t separator = path.find_last_of('/');
  const std::size_t point = path.find_last_of('.');
  chosen.separator = separator == std::string::npos ? 0 : static_cast<int>(separator);
  chosen.extension = point == std::string::npos || (separator != std::string::npos && point < separator)
                         ? 0
                         : static_cast<int>(point);
  chosen.path = std::move(path);
  return chosen;
}

std::optional<WiChosenFile> WiFileOpenDlg(QWidget* owner, std::string_view title, std::string_view filter,
                                          std::string_view initialFolder, std::string_view initialPath,
                                          std::string_view defaultExtension, bool mustExist,
                                          bool pathMustExist) {
  QFileDialog dialog(owner, localText(title));
  dialog.setObjectName(QStringLiteral("FileOpen"));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setOption(QFileDialog::ReadOnly, false);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  if (!filter.empty()) {
    QStringList filters;
    for (const std::string& f : WiFileFilters(filter)) filters << localText(f);
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) dialog.selectNameFilter(filters.front());
  }
  if (!initialFolder.empty()) dialog.setDirectory(localText(initialFolder));
  if (!initialPath.empty()) dialog.selectFile(localText(initialPath));
  if (!defaultExtension.empty()) dialog.setDefaultSuffix(localText(defaultExtension));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString chosen = dialog.selectedFiles().front();
  if ((mustExist || pathMustExist) && !QFileInfo(chosen).absoluteDir().exists()) return std::nullopt;
  if (mustExist && !QFileInfo::exists(chosen)) return std::nullopt;
  return WiChosenFilePositions(chosen.toLocal8Bit().toStdString());
}

std::string WiFolderDlg(QWidget* owner, std::string_view title, std::string_view initialFolder) {
  QFileDialog dialog(owner, localText(title));
  dialog.setObjectName(QStringLiteral("Folder"));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (!initialFolder.empty()) dialog.setDirectory(localText(initialFolder));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  std::string folder = dialog.selectedFiles().front().toLocal8Bit().toStdString();
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder + "/";
}

bool WiPrinterSetupDlg(QWidget* owner) {
  QFileDialog dialog(owner, QStringLiteral("Printer"));
  dialog.setObjectName(QStringLiteral("PrinterSetup"));
  dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilters({QStringLiteral("PDF file (*.pdf)")});
  dialog.setDefaultSuffix(QStringLiteral("pdf"));
  const std::string current = WiPrintFilePath("Print");
  dialog.selectFile(localText(current));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  WiSetPrinterFile(dialog.selectedFiles().front().toLocal8Bit().toStdString());
  return true;
}

void WiSetPrinterFile(std::string_view path) {
  printerFile() = std::string(path);
  printerFileUsed() = false;
}

const std::string& WiPrinterFile() { return printerFile(); }

int WiNextPrintNumber() {
  static int jobs = 0;
  return ++jobs % 1000;
}

std::string WiPrintNumberSuffix(int number) {
  char suffix[16];
  std::snprintf(suffix, sizeof suffix, "-%03d.pdf", number % 1000);
  return suffix;
}

std::string WiNextChosenPrintFile() {
  const std::string& chosen = printerFile();
  if (chosen.empty()) return {};
  const int number = WiNextPrintNumber();
  if (!printerFileUsed()) {
    printerFileUsed() = true;
    return chosen;
  }
  std::string stem = chosen;
  if (stem.size() > 4 &&
      QString::fromLocal8Bit(stem.substr(stem.size() - 4)).toLower() == QLatin1String(".pdf"))
    stem.resize(stem.size() - 4);
  return stem + WiPrintNumberSuffix(number);
}

std::string WiNextPrintFile(std::string_view documentName) {
  // A file the user chose in the printer dialog is the one printed to.
  if (std::string chosen = WiNextChosenPrintFile(); !chosen.empty()) return chosen;
  std::string stem = WiPrintFilePath(documentName);
  stem.resize(stem.size() - 4);  // ".pdf"
  return stem + WiPrintNumberSuffix(WiNextPrintNumber());
}

std::string WiPrintFilePath(std::string_view documentName) {
  if (!printerFile().empty()) return printerFile();
  const std::string name = documentName.empty() ? std::string("Hardcopy") : std::string(documentName);
  return (std::filesystem::path(modelFolder()) / (name + ".pdf")).string();
}

}  // namespace kestra
