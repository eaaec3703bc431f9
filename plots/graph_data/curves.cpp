// DWNCUR, DWNCU3, DWWCRV, DWWCSL, DWOCUR, DWOCTY, DWOARR, DWOLEG.
#include "plots/graph_data/curves.hpp"

#include "base/messages/messages.hpp"
#include "base/text/fixed_text.hpp"
#include "plots/graph_data/code_tables.hpp"
#include "plots/graph_data/graph_support.hpp"
#include "plots/graph_data/value_store.hpp"
#include "plots/state/pictor_state.hpp"
#include "plots/state/state_check.hpp"

namespace kestra {

namespace {

// Positions of the vectors in a curve's CRVVEC entry.
// The vector that an ARRAY text of DWOARR names; -1 for none.
int curveVectorOf(std::string_view array) {
  const std::string_view a = array.substr(0, static_cast<std::size_t>(STRLNB(array)));
  if (a == "X" || a == "x") return PICTOR_VEC_X;
  if (a == "Y" || a == "y") return PICTOR_VEC_Y;
  if (a == "Z" || a == "z") return PICTOR_VEC_Z;
  const char first = pictorOptionLetter(array);
  if (first == 'A') return PICTOR_VEC_A;
  if (first == 'L') return PICTOR_VEC_L;
  return -1;
}

// Sets the kind of curve slot SLOT (from 0) of GRAPH from the text KIND; an
// unknown kind is reported and changes nothing.
void putCurveKind(PictorGraphData& graph, int slot, std::string_view kind) {
  const std::optional<int> code = pictorCode(pictorCurveKinds(), kind);
  if (!code) {
    MSGPUT("DWOCTY called with illegal curve type:");
    MSGADDTXT(1, kind);
    MSGUSE(2);
    return;
  }
  const auto s = static_cast<std::size_t>(slot);
  graph.GCKIND[s] = *code;
  if (graph.GCFIL[s] != PICTOR_FILL_DEFAULT) return;
  const PictorDrawing& d = pictorState().drawing;
  switch (*code) {
    case PICTOR_HISTOGRAM:
      graph.GCFIL[s] = d.HISFIL;
      break;
    case PICTOR_BAR2D:
    case PICTOR_BAR3D:
      graph.GCFIL[s] = d.BARFIL;
      break;
    case PICTOR_PIE2D:
      graph.GCFIL[s] = d.PIEFIL;
      break;
    default:
      break;
  }
}

// Stores VALUES as a new real item, its identifier in ID; false (STATUS set)
// when it cannot be stored.
bool storeCurveVector(std::span<const float> values, int& id, int& status) {
  DWWVPR(id, values, status);
  return status == 0;
}

}  // namespace

void DWNCUR(std::span<const float> X, std::span<const float> Y, std::string_view LEGEND,
            std::string_view KIND, int& IDX, int& IDY, int& CURVE, int& STATUS) {
  IDX = -1;
  IDY = -1;
  CURVE = -1;
  STATUS = 0;
  if (X.empty() || Y.empty()) return;
  if (!storeCurveVector(X, IDX, STATUS) || !storeCurveVector(Y, IDY, STATUS)) return;
  DWWCRV(IDX, IDY, -1, -1, LEGEND, CURVE, STATUS);
  if (STATUS != 0) return;
  DWOCUR("ADD", CURVE, KIND, STATUS);
}

void DWNCU3(std::span<const float> X, std::span<const float> Y, std::span<const float> Z,
            std::string_view LEGEND, std::string_view KIND, int& IDX, int& IDY, int& IDZ, int& CURVE,
            int& STATUS) {
  IDX = -1;
  IDY = -1;
  IDZ = -1;
  CURVE = -1;
  STATUS = 0;
  if (X.empty() || Y.empty() || Z.empty()) return;
  if (!storeCurveVector(X, IDX, STATUS) || !storeCurveVector(Y, IDY, STATUS) ||
      !storeCurveVector(Z, IDZ, STATUS))
    return;
  DWWCRV(IDX, IDY, IDZ, -1, LEGEND, CURVE, STATUS);
  if (STATUS != 0) return;
  DWOCUR("ADD", CURVE, KIND, STATUS);
}

void DWWCRV(int IDX, int IDY, int IDZ, int IDL, std::string_view LEGEND, int& CURVE, int& STATUS) {
  CURVE = -1;
  DWWCSL(CURVE, STATUS);
  if (STATUS != 0) return;
  const struct {
    const char* array;
    int id;
  } vectors[] = {{"X", IDX}, {"Y", IDY}, {"Z", IDZ}, {"Label", IDL}};
  for (const auto& v : vectors) {
    int id = v.id;
    if (id > 0) DWOARR("PUT", v.array, id);
  }
  std::string legend(LEGEND);
  DWOLEG("PUT", legend);
}

void DWWCSL(int& CURVE, int& STATUS) {
  PictorCurveList& c = pictorState().curves;
  if (CURVE >= 0) {
    STATUS = CURVE < c.CRVNXT ? 0 : 1;
    if (STATUS == 0) c.CRVCUR = CURVE;
    return;
  }
  if (c.CRVNXT <= PICTOR_CURVES) {
    CURVE = c.CRVNXT++;
    const auto k = static_cast<std::size_t>(CURVE - 1);
    c.CRVVEC[k].fill(-1);
    c.CRVLEG[k].clear();
  }
  c.CRVCUR = CURVE;
  STATUS = 0;
}

void DWOCUR(std::string_view COPT, int CURVE, std::string_view KIND, int& STATUS) {
  STATUS = 3;
  if (DWWCHK("Selected GRA", false, true, "DWOCUR")) return;
  if (CURVE < 1 || CURVE >= pictorState().curves.CRVNXT) {
    STATUS = 2;
    return;
  }
  if (pictorOptionLetter(COPT) != 'A') {
    STATUS = 0;
    pictorUnimplementedOption("DWOCUR", COPT, 5);
    return;
  }
  PictorGraphData& g = *pictorSelectedGraphData();
  if (g.GNCRV >= PICTOR_GRAPH_CURVES) {
    STATUS = 1;
    return;
  }
  const int slot = g.GNCRV++;
  g.GCID[static_cast<std::size_t>(slot)] = CURVE;
  STATUS = 0;
  // The kind goes to the slot just filled, also when the curve already
  // stands in an earlier slot of the display.
  putCurveKind(g, slot, KIND);
}

void DWOCTY(std::string_view COPT, int CURVE, std::string& KIND) {
  if (DWWCHK("Selected GRA", false, true, "DWOCTY")) return;
  PictorGraphData& g = *pictorSelectedGraphData();
  const int slot = pictorFirstCurveSlot(g, CURVE);
  if (slot < 0) return;
  switch (pictorOptionLetter(COPT)) {
    case 'G':
      KIND = pictorCodeName(pictorCurveKinds(), g.GCKIND[static_cast<std::size_t>(slot)]).value_or("");
      break;
    case 'P':
      putCurveKind(g, slot, KIND);
      break;
    default:
      pictorUnimplementedOption("DWOCTY", COPT, 2);
      break;
  }
}

void DWOARR(std::string_view COPT, std::string_view ARRAY, int& ID) {
  const char letter = pictorOptionLetter(COPT);
  if (letter != 'G' && letter != 'P') {
    pictorUnimplementedOption("DWOARR", COPT, 5);
    return;
  }
  const int vector = curveVectorOf(ARRAY);
  if (vector < 0) return;
  PictorCurveList& c = pictorState().curves;
  const bool current = c.CRVCUR >= 1;
  int& stored =
      c.CRVVEC[static_cast<std::size_t>(current ? c.CRVCUR - 1 : 0)][static_cast<std::size_t>(vector)];
  if (letter == 'G') {
    ID = current ? stored : -1;
    return;
  }
  if (current && pictorFindValueItem(pictorState().values, ID) >= 0) stored = ID;
}

void DWOLEG(std::string_view COPT, std::string& TEXT) {
  PictorCurveList& c = pictorState().curves;
  const bool current = c.CRVCUR >= 1;
  switch (pictorOptionLetter(COPT)) {
    case 'G':
      TEXT = current ? c.CRVLEG[static_cast<std::size_t>(c.CRVCUR - 1)] : std::string();
      break;
    case 'P':
      if (current) c.CRVLEG[static_cast<std::size_t>(c.CRVCUR - 1)] = pictorField(TEXT, PICTOR_TEXT_WIDTH);
      break;
    default:
      pictorUnimplementedOption("DWOLEG", COPT, 5);
      break;
  }
}

}  // namespace kestra
