// The file-open, folder and printer dialogs of the windowed interface, and
// the printer setting: printing writes a PDF file, and the printer setting
// names it. Without a setting a document goes to "<document name>.pdf" in the
// model's folder (the folder of the journal and database dialog's file, the
// current folder without one).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QWidget;

namespace kestra {

// A chosen path, with the positions (from 0) of its last separator and of
// its extension's point (0 when there is none).
struct WiChosenFile {
  std::string path;
  int separator = 0;
  int extension = 0;
};

// The name filters of a filter text "description|pattern|description|pattern".
std::vector<std::string> WiFileFilters(std::string_view filter);
// The positions of a path's last separator and extension point.
WiChosenFile WiChosenFilePositions(std::string path);

// The file-open dialog: none when cancelled. mustExist: the file (and its
// folder) must exist; pathMustExist: its folder must.
std::optional<WiChosenFile> WiFileOpenDlg(QWidget* owner, std::string_view title, std::string_view filter,
                                          std::string_view initialFolder, std::string_view initialPath,
                                          std::string_view defaultExtension, bool mustExist,
                                          bool pathMustExist);
// The folder browser: the chosen folder ending in one "/", "" when cancelled.
std::string WiFolderDlg(QWidget* owner, std::string_view title, std::string_view initialFolder);
// The printer dialog: asks for the PDF file that printing writes and keeps
// it as the printer setting. True when one was chosen.
bool WiPrinterSetupDlg(QWidget* owner);

// The printer setting ("" for none), and the file a document is printed to.
void WiSetPrinterFile(std::string_view path);
const std::string& WiPrinterFile();
std::string WiPrintFilePath(std::string_view documentName);
// The print jobs of a session, pictures and reports alike, are numbered in
// one sequence so that none overwrites another: the next number (1, 2, ...,
// 999, then 0 again).
int WiNextPrintNumber();
// The file of the next print job, picture or report, when the printer
// setting names one: the first job after the choice writes the chosen file,
// the later ones <chosen>-NNN.pdf with their job number; "" without a
// setting.
std::string WiNextChosenPrintFile();
// The file of the next report print: the chosen file as above, else the
// document's name in the model's folder with the job's number,
// <name>-NNN.pdf.
std::string WiNextPrintFile(std::string_view documentName);
// "-NNN.pdf" for the job number.
std::string WiPrintNumberSuffix(int number);

}  // namespace kestra
