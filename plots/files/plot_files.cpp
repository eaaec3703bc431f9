// DWOFIL.
#include "plots/files/plot_files.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "base/messages/messages.hpp"
#include "base/unit_files.hpp"
#include "graphics/core/device_table.hpp"
#include "graphics/core/devices.hpp"
#include "graphics/core/grip_errors.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/core/device_services.hpp"
#include "graphics/drivers/vector_driver.hpp"
#include "graphics/drivers/window_layer.hpp"
#include "graphs/frame/graph_state.hpp"
#include "plots/devices/device_list.hpp"
#include "plots/state/options.hpp"
#include "plots/state/pictor_state.hpp"

namespace kestra {

namespace {

// The open plot file.
struct OpenPlotFile {
  std::string OPNNAM;   // full name; empty when none
  int OPNDEV = 0;       // device code that opened it
  bool OPNFIL = false;  // a file was opened (not the printer connection)
  bool OPNFOR = false;  // opened on the unit rather than through the byte writer
  // A print job of this printer connection could not be written: its close
  // then claims no flush, as the failure has been told already.
  bool LOSTJOB = false;
};
OpenPlotFile g_plotFile;

// The end of the last print job, until it is told.
struct PrintJobEnd {
  std::string file;
  std::string problem;
  bool pending = false;
};
PrintJobEnd g_printJob;

// Whether the graphics package has a device of TYPE open: only then can it
// be selected and released (selecting a device that is not open ends the
// program).
bool openInPackage(int type) {
  GripDeviceState& devices = gripState().devices;
  for (int i = 1; i <= GRIP_SLOTS; ++i) {
    const int number = devices.slot(i).deviceNumber;
    if (number > 0 && devices.types[static_cast<std::size_t>(number - 1)] == type) return true;
  }
  return false;
}

// Names the printer's files after STEM ("": the printer's own name).
void namePrintFiles(const std::string& stem) {
  if (!gripPrinterLayerInstalled()) return;
  const GripPrinterLayer& layer = gripPrinterLayer();
  if (layer.fileStem) layer.fileStem(stem);
}

// Closes the open plot file; STATUS -4 when it cannot be closed. ANNOUNCE:
// "Closed plot file:" is said for a file closed.
void closePlotFile(int& STATUS, bool announce = true) {
  PICTORSTATE& p = pictorState();
  int remembered = 0;
  DWWCDV(remembered);
  int status = 0;
  DWSDEV(g_plotFile.OPNDEV, status);
  // Releasing the device makes its driver finish the file; a file that
  // cannot be finished (a full disk at its last bytes) is said and removed
  // rather than ending the program.
  if (openInPackage(g_plotFile.OPNDEV % 100)) {
    try {
      const GripRecoveryScope scope;
      SELDEV(g_plotFile.OPNDEV % 100);
      RLSDEV(g_plotFile.OPNDEV % 100);
    } catch (const GripFatalStop&) {
      pictorGiveUpDrawing();
      DWSDEV(remembered, status);
      STATUS = -4;
      return;
    }
  }
  if (g_plotFile.OPNFIL) {
    int failure = 0;
    if (g_plotFile.OPNFOR) {
      UTCLOSE(p.devices.PLTUNI, failure);
    } else {
      failure = GripFileClose(p.devices.PLTFD) == 0 ? 0 : -1;
    }
    if (failure != 0) {
      MSGPUT("Pictor error: Cannot close plot file");
      if (g_plotFile.OPNFOR) {
        MSGPUT("Unit");
        MSGADDINT(1, p.devices.PLTUNI);
        MSGOPR(failure);
      } else {
        MSGPUT(g_plotFile.OPNNAM);
      }
      MSGUSE(2);
      STATUS = -4;
      return;
    }
    if (announce) {
      MSGPUT("Closed plot file:");
      MSGADDTXT(1, g_plotFile.OPNNAM);
      MSGUSE(0);
    }
  } else {
    int finished = 0;
    pictorFinishPrintJob();
    pictorTellPrintJob(finished);
    namePrintFiles("");
    if (finished != 0) {
      STATUS = -4;
    } else if (!g_plotFile.LOSTJOB) {
      MSGPUT("Plot flushed to printer");
      MSGUSE(0);
    }
  }
  g_plotFile.OPNNAM.clear();
  g_plotFile.OPNDEV = 0;
  g_plotFile.LOSTJOB = false;
  bool off = false;
  DWWDEV("PUTini", off);
  DWSDEV(remembered, status);
}

}  // namespace

void DWOFIL(std::string_view OPTION, int& STATUS) {
  PICTORSTATE& p = pictorState();
  const GripPlotFile* kind = gripPlotFile(p.devices.DEVCOD);
  if (!kind) {
    STATUS = 1;
    return;
  }
  STATUS = 0;
  const char letter = pictorOptionLetter(OPTION);
  if (letter == 'C') {
    if (!g_plotFile.OPNNAM.empty()) closePlotFile(STATUS);
    return;
  }
  if (letter != 'O') {
    MSGPUT("DWOFIL called with illegal OPTION:");
    MSGADDTXT(1, OPTION);
    MSGUSE(2);
    STATUS = -1;
    return;
  }

  // A name from the root is used as it is: the prefix is the folder of
  // names given without one.
  const std::string prefix = p.devices.PLTNAM.starts_with('/') ? std::string() : p.devices.PLTPFX;
  const std::string name = prefix + p.devices.PLTNAM + std::string(kind->extension);
  if (name == g_plotFile.OPNNAM) return;
  if (!g_plotFile.OPNNAM.empty()) {
    closePlotFile(STATUS);
    if (STATUS != 0) return;
  }
  if (kind->way == GripFileWay::Unit) {
    int iostat = 0;
    UTOPEN(p.devices.PLTUNI, prefix, p.devices.PLTNAM, kind->extension, "NEW", kind->form, iostat);
    if (iostat != 0) {
      MSGPUT("Pictor error: Cannot open plot file");
      MSGPUT(name);
      MSGOPR(iostat);
      MSGUSE(2);
      STATUS = -2;
      return;
    }
    p.devices.PLTFD = p.devices.PLTUNI;
  } else if (kind->way == GripFileWay::ByteWriter) {
    // The system's reason is the one of the open that failed: nothing
    // between it and the return of NITTTY calls the system.
    errno = 0;
    const int descriptor = NITTTY(p.devices.DEVCOD % 100, name);
    if (descriptor < 0) {
      const int reason = errno;
      MSGPUT("Pictor error: Cannot open plot file");
      // The name as given, whole: it is no template whose "$" runs take
      // numbers.
      MSGPUT(name);
      MSGPUT(reason != 0 ? std::strerror(reason) : "The name cannot be a file's name");
      MSGUSE(2);
      STATUS = -3;
      return;
    }
    p.devices.PLTFD = descriptor;
  }
  g_plotFile.OPNNAM = name;
  g_plotFile.OPNDEV = p.devices.DEVCOD;
  g_plotFile.OPNFIL = kind->way != GripFileWay::Printer;
  g_plotFile.OPNFOR = kind->way == GripFileWay::Unit;
  if (g_plotFile.OPNFIL) {
    MSGPUT("Opened plot file:");
    MSGADDTXT(1, name);
  } else {
    // The printer's files take the plot file's name, numbered by job.
    namePrintFiles(prefix + p.devices.PLTNAM);
    MSGPUT("Online printer connected");
  }
  MSGUSE(0);
}

void pictorFinishPrintJob() {
  const GripPlotFile* kind = gripPlotFile(pictorState().devices.DEVCOD);
  if (kind == nullptr || kind->way != GripFileWay::Printer || !gripPrinterLayerInstalled()) return;
  const GripPrinterLayer& layer = gripPrinterLayer();
  if (!layer.finish) return;
  PrintJobEnd job;
  const bool whole = layer.finish(job.file, job.problem);
  if (whole && job.file.empty()) return;
  job.pending = true;
  g_printJob = std::move(job);
}

void pictorTellPrintJob(int& STATUS) {
  STATUS = 0;
  if (!g_printJob.pending) return;
  const PrintJobEnd job = std::move(g_printJob);
  g_printJob = PrintJobEnd{};
  if (job.problem.empty()) {
    MSGPUT("Printed to file:");
    MSGADDTXT(1, job.file);
    MSGUSE(0);
    return;
  }
  MSGPUT("Pictor error: Cannot write print file");
  MSGPUT(job.file + ": " + job.problem);
  MSGUSE(2);
  g_plotFile.LOSTJOB = true;
  STATUS = -4;
}

bool pictorGiveUpDrawing() {
  PICTORSTATE& p = pictorState();
  // The package closed every device (PKGEND): each is opened afresh by the
  // next drawing, which begins with no drawing, display or graph routine
  // left open by the one given up.
  pictorForgetDevices();
  p.words.DRWTYP = -1;
  p.words.SELTYP = 0;
  graphState().frame = GraphFrame{};
  const OpenPlotFile file = g_plotFile;
  g_plotFile = OpenPlotFile{};
  namePrintFiles("");
  if (file.OPNNAM.empty() || !file.OPNFIL) return false;
  int error = 0;
  if (file.OPNFOR) {
    int failure = 0;
    UTCLOSE(p.devices.PLTUNI, failure);
  } else {
    error = GripWriteError(p.devices.PLTFD);
    GripFileClose(p.devices.PLTFD);
  }
  if (error == 0) {
    MSGPUT("Closed plot file:");
    MSGADDTXT(1, file.OPNNAM);
    MSGUSE(0);
    return false;
  }
  // A file cut short is no picture: it is removed rather than left to be
  // taken for one.
  MSGPUT("Cannot write plot file:");
  MSGADDTXT(1, file.OPNNAM);
  MSGPUT(std::strerror(error));
  if (std::remove(file.OPNNAM.c_str()) == 0) MSGPUT("The unfinished plot file has been removed.");
  MSGUSE(2);
  return true;
}

bool pictorRemoveRefusedPlotFile() {
  if (g_plotFile.OPNNAM.empty() || !g_plotFile.OPNFIL) return false;
  const std::string name = g_plotFile.OPNNAM;
  int status = 0;
  closePlotFile(status, false);
  if (status != 0) return false;
  // A page with only the frame of a display that was refused is no
  // picture: it would be taken for one.
  if (std::remove(name.c_str()) != 0) {
    MSGPUT("Closed plot file:");
    MSGADDTXT(1, name);
    MSGUSE(0);
    return false;
  }
  // Said with the refusal, which the graph routines let through.
  MSGPUT("The plot file holds no picture and has been removed:");
  MSGADDTXT(1, name);
  MSGUSE(2);
  return true;
}

bool pictorDiscardRefusedPage() {
  if (g_plotFile.OPNNAM.empty() || !g_plotFile.OPNFIL) return false;
  // A format that keeps where its page began takes the page back; the
  // others answer false.
  if (gripDiscardPage(g_plotFile.OPNDEV)) {
    MSGPUT("The refused display's page has been taken out of the plot file:");
    MSGADDTXT(1, g_plotFile.OPNNAM);
    MSGUSE(2);
    return true;
  }
  MSGPUT("The plot file keeps a page with the refused display's frame only:");
  MSGADDTXT(1, g_plotFile.OPNNAM);
  MSGUSE(2);
  return false;
}

const std::string& pictorOpenPlotFile() { return g_plotFile.OPNNAM; }

void pictorForgetPlotFile() {
  g_plotFile = OpenPlotFile{};
  namePrintFiles("");
  g_printJob = PrintJobEnd{};
}

}  // namespace kestra
