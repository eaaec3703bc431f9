// The screen device on real (offscreen) Qt windows: a normal density drawn
// through the graphics package lands in the graphics window's back buffer
// where the closed form puts it, survives a resize as the window layer's
// rules say, and a picture sent to the printer device becomes a PDF page,
// the picture fitted to the sheet, that pdftoppm renders with ink where the
// picture was drawn.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>
#include <numbers>
#include <string>

#include "graphics/core/devices.hpp"
#include "graphics/core/grip_errors.hpp"
#include "graphics/core/grip_state.hpp"
#include "graphics/core/pictures.hpp"
#include "graphics/geometry/lines.hpp"
#include "testsupport/temp_folder.hpp"
#include "windows/layer/file_dialogs.hpp"
#include "windows/screen/page_painting.hpp"
#include "windows/screen/screen_layer.hpp"
#include "windows/tests/program_harness.hpp"

namespace kestra {
namespace {

constexpr int kScreen = 72;
constexpr int kPrinter = 6;

QApplication& app() {
  static int argc = 1;
  static char name[] = "kestra-windows-tests";
  static char* argv[] = {name, nullptr};
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication application(argc, argv);
  return application;
}

double density(double x) { return std::exp(-0.5 * x * x) / std::sqrt(2.0 * std::numbers::pi); }

// The density of N(0, 1) over [-4, 4] drawn in the package's unit square:
// x = (t + 4) / 8, y = 2 * phi(t).
void drawDensity() {
  BGNPIC(1);
  for (int i = 0; i <= 160; ++i) {
    const double t = -4.0 + i * 0.05;
    LINE(static_cast<float>((t + 4.0) / 8.0), static_cast<float>(2.0 * density(t)), i == 0 ? 0 : 1);
  }
  ENDPIC();
}

bool inkedNear(const QImage& image, int x, int y, const QColor& background) {
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      const QPoint p(x + dx, y + dy);
      if (image.rect().contains(p) && image.pixelColor(p) != background) return true;
    }
  return false;
}

class ScreenDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    WiInstallScreenLayers();
    WiInstallPrinterLayer();
    GRIPRST();
  }
  void TearDown() override {
    if (screenOpen_) {
      CLRDEV(kScreen, 255);
      RLSDEV(kScreen);
    }
  }
  void openScreen() {
    NITDEV(kScreen);
    SELDEV(kScreen);
    screenOpen_ = true;
  }

 private:
  bool screenOpen_ = false;
};

TEST_F(ScreenDeviceTest, ADensityLandsWhereItsClosedFormPutsIt) {
  openScreen();
  drawDensity();
  QApplication::processEvents();
  const QImage* back = WiGraphicsBackBuffer(1);
  ASSERT_NE(back, nullptr);
  QWidget* window = WiGraphicsWindow(1);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->windowTitle().left(6), "GRIP-F");
  const QColor background = back->pixelColor(back->width() - 1, 0);
  // The unit square is the square of u pixels at the lower left corner.
  const int u = std::min(back->width(), back->height()) - 1;
  const int ymax = back->height() - 1;
  for (double t : {-3.0, -1.0, 0.0, 0.5, 2.0}) {
    const int x = static_cast<int>((t + 4.0) / 8.0 * u + 0.5);
    const int y = ymax - static_cast<int>(2.0 * density(t) * u + 0.5);
    EXPECT_TRUE(inkedNear(*back, x, y, background)) << "t = " << t;
    // Well above the curve nothing is drawn.
    EXPECT_FALSE(inkedNear(*back, x, y - u / 5, background)) << "t = " << t;
  }
  const std::string shots = "/work/wt/shots";
  if (std::filesystem::is_directory(shots))
    back->save(QString::fromStdString(shots + "/graphics_window_density.png"));
}

TEST_F(ScreenDeviceTest, AResizedWindowShowsItsWholeDrawingAtItsNewSize) {
  openScreen();
  drawDensity();
  QWidget* window = WiGraphicsWindow(1);
  ASSERT_NE(window, nullptr);
  const QImage before = *WiGraphicsBackBuffer(1);
  const QImage shownBefore = window->grab().toImage();
  // Grown one way and shrunk the other, then shrunk both ways: the drawing
  // is kept and shown over the whole window, neither cut nor left in a
  // corner: its ink lies where it lay, cell by cell.
  for (const QSize size :
       {QSize(before.width() + 100, before.height() / 2), QSize(before.width() / 2, before.height() / 3)}) {
    window->resize(size);
    QApplication::processEvents();
    EXPECT_EQ(*WiGraphicsBackBuffer(1), before);
    const QImage shown = window->grab().toImage();
    EXPECT_EQ(shown.size(), size);
    const double scaled = wintest::scaledDifference(shown, shownBefore);
    const double cropped =
        wintest::scaledDifference(shownBefore.copy(0, 0, size.width(), size.height()), shownBefore);
    EXPECT_LT(scaled, 0.5 * cropped);
  }
}

TEST_F(ScreenDeviceTest, ThePrinterWritesAPdfPageWithThePicture) {
  testsupport::TempFolder folder{"printer"};
  WiSetPrinterFileStem((folder / "print").string());
  NITDEV(kPrinter);
  SELDEV(kPrinter);
  drawDensity();
  CLRDEV(kPrinter, 255);
  RLSDEV(kPrinter);
  const std::string pdf = WiLastPrinterFile();
  ASSERT_FALSE(pdf.empty());
  ASSERT_TRUE(std::filesystem::exists(pdf));
  const std::string png = (folder / "page").string();
  const std::string command = "pdftoppm -r 50 -png -singlefile '" + pdf + "' '" + png + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  QImage page(QString::fromStdString(png + ".png"));
  ASSERT_FALSE(page.isNull());
  // The picture, 1 wide and 2 phi(0) high, is wider than high: it lies on a
  // landscape sheet, as large as the 10 mm margins allow and centred. Its
  // height limits it: the peak (t = 0) touches the top margin in the
  // middle, the tails (t = -4, 4) reach down to the bottom margin at the
  // picture's left and right ends.
  ASSERT_GT(page.width(), page.height());
  const double mm = page.width() / 297.0;                                           // pixels per mm
  const double scale = (210.0 - 20.0) / (2.0 * density(0.0) - 2.0 * density(4.0));  // mm per unit
  const double left = (297.0 - scale) / 2.0;
  const auto at = [&](double xmm, double ymm) {
    return inkedNear(page, static_cast<int>(xmm * mm), static_cast<int>(ymm * mm), QColor(Qt::white));
  };
  EXPECT_TRUE(at(148.5, 10.0));
  EXPECT_TRUE(at(left, 200.0));
  EXPECT_TRUE(at(left + scale, 200.0));
  EXPECT_TRUE(at(left + scale * (0.5 + 1.0 / 8.0), 200.0 - scale * 2.0 * (density(1.0) - density(4.0))));
  EXPECT_FALSE(at(148.5, 60.0));
  EXPECT_FALSE(at(20.0, 100.0));
  const std::string shots = "/work/wt/shots";
  if (std::filesystem::is_directory(shots)) page.save(QString::fromStdString(shots + "/printer_density.png"));
}

// A file chosen in the printer dialog is the one the picture goes to, not
// the plot name's numbered file; the next picture does not overwrite it but
// takes the chosen name with its job number.
TEST_F(ScreenDeviceTest, ThePrinterWritesTheChosenFileAndNumbersTheNext) {
  testsupport::TempFolder folder{"chosen"};
  WiSetPrinterFileStem((folder / "m").string());
  const std::string chosen = (folder / "imp.pdf").string();
  WiSetPrinterFile(chosen);
  std::vector<std::string> written;
  for (int job = 0; job < 2; ++job) {
    NITDEV(kPrinter);
    SELDEV(kPrinter);
    drawDensity();
    CLRDEV(kPrinter, 255);
    RLSDEV(kPrinter);
    written.push_back(WiLastPrinterFile());
  }
  WiSetPrinterFile("");
  EXPECT_EQ(written[0], chosen);
  ASSERT_EQ(written[1].rfind((folder / "imp-").string(), 0), 0u) << written[1];
  EXPECT_EQ(written[1].substr(written[1].size() - 4), ".pdf");
  for (const std::string& file : written) EXPECT_TRUE(std::filesystem::exists(file)) << file;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
    EXPECT_NE(entry.path().filename().string().rfind("m-", 0), 0u) << entry.path();
}

}  // namespace
}  // namespace kestra
