// The installed window and printer layers (window_layer.hpp): empty until
// the window system installs them, and kept here apart from the two drivers
// that draw through them.
#include "graphics/drivers/window_layer.hpp"

#include <utility>

namespace kestra {
namespace {

GripWindowLayer& installedWindowLayer() {
  static GripWindowLayer layer;
  return layer;
}

GripPrinterLayer& installedPrinterLayer() {
  static GripPrinterLayer layer;
  return layer;
}

}  // namespace

void gripSetWindowLayer(GripWindowLayer layer) { installedWindowLayer() = std::move(layer); }
void gripSetPrinterLayer(GripPrinterLayer layer) { installedPrinterLayer() = std::move(layer); }
bool gripWindowLayerInstalled() { return static_cast<bool>(installedWindowLayer().create); }
bool gripPrinterLayerInstalled() { return static_cast<bool>(installedPrinterLayer().open); }
const GripWindowLayer& gripWindowLayer() { return installedWindowLayer(); }
const GripPrinterLayer& gripPrinterLayer() { return installedPrinterLayer(); }

}  // namespace kestra
