// DWRSET.
#include "plots/settings/settings_reader.hpp"

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "base/messages/messages.hpp"
#include "database/settings/settings_arrays.hpp"
#include "database/settings/settings_scalar.hpp"
#include "plots/devices/device_list.hpp"
#include "plots/state/options.hpp"
#include "plots/state/pictor_state.hpp"

namespace kestra {

namespace {

int intSetting(std::string_view key) {
  int value = 0;
  DAGEIC(key, value);
  return value;
}

float realSetting(std::string_view key) {
  float value = 0.0F;
  DAGERC(key, value);
  return value;
}

// A text setting of which WIDTH characters are used, trailing blanks dropped.
std::string textSetting(std::string_view key, int width) {
  std::string value(static_cast<std::size_t>(width), ' ');
  DAGETC(key, value);
  return pictorField(value, width);
}

void warn(std::string_view text, int& STATUS) {
  MSGPUT(text);
  MSGUSE(1);
  STATUS = 1;
}

// The fill mode of a fill setting: below 0 hollow (0), 0 solid (2), above 0
// hatched (1).
int fillMode(int value) {
  if (value < 0) return 0;
  return value == 0 ? 2 : 1;
}

// The values of an integer array setting of the curve slots, and how many
// the store delivered.
struct CurveTypes {
  std::array<int, PICTOR_GRAPH_CURVES> values{};
  int delivered = 0;
};

CurveTypes curveTypes(std::string_view key) {
  CurveTypes t;
  int n = PICTOR_GRAPH_CURVES;
  int status = 0;
  DAGEIA(key, 1, n, t.values, status);
  t.delivered = status < 0 ? 0 : std::min(n, PICTOR_GRAPH_CURVES);
  return t;
}

// One axis's settings.
struct AxisSettings {
  int format = 0;
  bool fixed = false;
  std::array<float, 3> limits{};
  bool logarithmic = false;
  bool locked = false;
  std::string title;
};

// The tick step of a fixed axis from LOW to HIGH: the smallest of 1, 2,
// 2.5 and 5 times a power of ten that gives at most ten intervals, so that
// the labels read as round numbers (0.005 rather than a tenth of 0.03).
// Limits of no usable width keep a tenth of it, which the drawing refuses
// or widens with its own message.
float readableStep(float low, float high) {
  const double width = static_cast<double>(high) - low;
  const double tenth = std::fabs(width) / 10.0;
  if (!std::isfinite(tenth) || !(tenth > 0) || !(tenth < 1e37)) return static_cast<float>(width * 0.1);
  const double decade = std::pow(10.0, std::floor(std::log10(tenth)));
  double step = 10.0 * decade;
  for (const double m : {1.0, 2.0, 2.5, 5.0}) {
    // Within a millionth, so that a tenth that is itself round is kept.
    if (m * decade >= tenth * (1 - 1e-6)) {
      step = m * decade;
      break;
    }
  }
  return static_cast<float>(std::copysign(step, width));
}

AxisSettings axisSettings(char axis) {
  const std::string prefix = std::string("GRA ") + axis + " ";
  AxisSettings a;
  a.format = intSetting(prefix + "DEC-FO");
  a.fixed = intSetting(prefix + "FIX/FR") == 1;
  if (a.fixed) {
    const float low = realSetting(prefix + "MIN");
    const float high = realSetting(prefix + "MAX");
    a.limits = {low, high, readableStep(low, high)};
  }
  a.logarithmic = intSetting(prefix + "LOGLIN") == 2;
  a.locked = intSetting(prefix + "TITLE") != 1;
  if (a.locked) a.title = textSetting(prefix + "TITLE", PICTOR_TEXT_WIDTH);
  return a;
}

}  // namespace

void DWRSET(int& STATUS) {
  PICTORSTATE& p = pictorState();

  const int displayDevice = intSetting("DISP DEVICE ");
  const int plotDevice = intSetting("PLOT DEVICE ");
  const int destination = intSetting("DISP DESTINA");
  int status = 0;
  DWSDEV(destination == 1 ? displayDevice : plotDevice, status);
  if (status != 0) warn("WARNING: Display device setting is in error", STATUS);

  std::array<int, 4> window{intSetting("DISP WI LEFT"), intSetting("DISP WI RIGH"),
                            intSetting("DISP WI BOTT"), intSetting("DISP WI TOP ")};
  DWOWWS("PUT", window, status);
  if (status != 0) warn("WARNING: Workstation-Window setting is in error", STATUS);

  const std::array<float, 3> eye{realSetting("DRAW EYE X"), realSetting("DRAW EYE Y"),
                                 realSetting("DRAW EYE Z")};
  if (eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2] > 1.0e-5F) {
    for (auto& type : p.displays)
      for (PictorDisplay& d : type) d.DISEYE = eye;
  }

  p.drawing.CHRTYP = intSetting("DRAW CHARACT");
  p.drawing.FNTMOD = intSetting("DRAW FONT SZ");
  p.drawing.FNTFAC = realSetting("DRAW FONT FA");
  p.drawing.FNTMM = realSetting("DRAW FONT MM");
  int pageSize = intSetting("PLOT PAGE-SI");
  DWOPSC("PUT", pageSize);
  p.drawing.DSPCOL = intSetting("DISP COLOUR ");
  p.drawing.PLTCOL = intSetting("PLOT COLOUR ");
  // File names are kept whole, never cut to a field.
  p.devices.PLTPFX = daTextValue("FIL PLO PRFX");
  p.devices.PLTNAM = daTextValue("FIL PLO NAME");
  p.label.LABCMP = textSetting("COMPANY NAME", PICTOR_TEXT_WIDTH);

  const int font = intSetting("DRAW FONT");
  for (int t = 1; t <= PICTOR_TYPES; ++t)
    for (int s = 1; s < p.words.NXTSLT[static_cast<std::size_t>(t - 1)]; ++s) p.display(s, t).DISFNT = font;

  const int grid = intSetting("DRAW GRID");
  const CurveTypes lineTypes = curveTypes("GRA LIN L-TY");
  const bool markers = intSetting("GRA LIN MARK") == 1;
  const float markerSize = realSetting("GRA LIN M-SI");
  const CurveTypes markerTypes = curveTypes("GRA LIN M-TY");
  p.drawing.HISFIL = fillMode(intSetting("GRA HIS FILL"));
  p.drawing.BARFIL = fillMode(intSetting("GRA BAR FILL"));
  p.drawing.PIEFIL = fillMode(intSetting("GRA PIE FILL"));
  const std::array<AxisSettings, 3> axes{axisSettings('X'), axisSettings('Y'), axisSettings('Z')};
  const std::string explode =
      intSetting("GRA PIE EXPL") == 2 ? textSetting("GRA PIE SEGM", PICTOR_TEXT_WIDTH) : std::string();
  const bool pieLabels = intSetting("GRA PIE LAB VIS") == 2;
  const bool pieValues = intSetting("GRA PIE LAB VAL") == 2;
  const int pieRotate = intSetting("GRA PIE LAB ORI") - 1;
  const int piePosition = intSetting("GRA PIE LAB POS") - 1;

  for (int s = 1; s < p.words.NXTSLT[PICTOR_GRAPH - 1]; ++s) {
    PictorGraphData& g = p.graph(s);
    g.GGRID = grid == 1 ? 3 : grid;
    for (int i = 0; i < lineTypes.delivered; ++i)
      g.GCLTY[static_cast<std::size_t>(i)] = lineTypes.values[static_cast<std::size_t>(i)];
    g.GMKON = markers;
    g.GMKSIZ = markerSize;
    for (int i = 0; i < markerTypes.delivered; ++i)
      g.GCMRK[static_cast<std::size_t>(i)] = markerTypes.values[static_cast<std::size_t>(i)];
    for (std::size_t k = 0; k < axes.size(); ++k) {
      const AxisSettings& a = axes[k];
      g.GAXFMT[k] = a.format;
      g.GAXFIX[k] = a.fixed;
      if (a.fixed) g.GAXLIM[k] = a.limits;
      g.GAXLOG[k] = a.logarithmic;
      g.GAXLCK[k] = a.locked;
      if (a.locked) g.GAXTIT[k] = a.title;
    }
    g.GPIEXP = explode;
    g.GPILAB = pieLabels;
    g.GPIDAT = pieValues;
    g.GPIROT = pieRotate;
    g.GPIPOS = piePosition;
  }

  for (int k = 0; k < 4; ++k)
    p.label.GRTITL[static_cast<std::size_t>(k)] =
        textSetting("TITLE USER " + std::to_string(k + 1), PICTOR_TEXT_WIDTH);
  for (int k = 4; k < PICTOR_TITLES; ++k) p.label.GRTITL[static_cast<std::size_t>(k)].clear();
}

}  // namespace kestra
