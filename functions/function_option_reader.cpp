// The reader of stored function options.
#include "functions/function_option_reader.hpp"

#include <vector>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "functions/function_option_buffer.hpp"
#include "functions/model_records.hpp"

namespace kestra {
namespace {

// Answers questions about one object's stored options: how many there are, the type of one, or its
// value. PIGEFO presets its outputs, takes the given record or finds one by key, and follows the
// FOP field to the FUNCOPT record, whose arrays share one index per option. Failures issue a
// message and set STATUS to -1. Once installed as the library's reader, it is reached by PIGEFUOPT
// through that hook.
constexpr int kOptionReaderTextWidth = 80;

void setText(std::string& out, std::string_view text) {
  const std::size_t width = out.empty() ? kOptionReaderTextWidth : out.size();
  out.assign(text.substr(0, std::min(width, text.size())));
  out.resize(width, ' ');
}

// Returns void so that PIGEFO, itself void, can report and leave in one return statement.
void refuse(std::string_view line1, std::string_view line2, int& status) {
  MSGPUT(line1);
  if (!line2.empty()) MSGADDTXT(1, line2);
  MSGUSE(2);
  status = -1;
}

}  // namespace

void PIGEFO(std::string_view REQUEST, std::string_view NAME, int RECORD, std::string_view TYPE, int I,
            int& IVAL, double& DVAL, std::string& TEXTOUT, int& STATUS) {
  IVAL = 0;
  DVAL = 0.0;
  setText(TEXTOUT, "");
  STATUS = 0;
  const std::string_view type = trimBlanks(TYPE);
  // Any TYPE other than the two words tested next is looked up as a variable, a misspelt one
  // included.
  std::string table = "VARIABLE";
  if (type == "FUNCTION" || type == "RSUFUNC") table = std::string(type);
  int record = RECORD;
  if (type == "RSUFUNC" && record <= 0)
    return refuse("PIGEFO: Programming error.", "RSUFUNC demands VAFURC>0", STATUS);
  if (record <= 0) record = fnFindByKey(table + ".CKEY", NAME);
  if (!fnIsRecordOf(table, record)) {
    MSGPUT(table == "FUNCTION" ? "Function" : table == "RSUFUNC" ? "Response surface function" : "Variable");
    MSGADDTXT(1, trimBlanks(NAME));
    MSGADDTXT(1, "does not exist.");
    MSGUSE(2);
    STATUS = -1;
    return;
  }
  const int fop = fnGetInt(table + ".FOP", record);
  // Having no option record is a normal answer: NOPT then gives the preset 0 with STATUS 0.
  if (fop == -1) return;
  // A reference read from the file is checked before it is followed.
  if (!fnIsRecordOf("FUNCOPT", fop)) return refuse("PIGEFO: The option record of", trimBlanks(NAME), STATUS);
  const std::vector<int> types = fnGetInts("FUNCOPT.OPTTYP", fop);
  const std::string_view request = trimBlanks(REQUEST);
  if (request == "NOPT") {
    IVAL = static_cast<int>(types.size());
    return;
  }
  if (request != "OPTINF" && request != "OPTVAL") return;
  if (I < 1 || I > static_cast<int>(types.size())) {
    MSGPUT("PIGEFO: Programming error.");
    MSGADDTXT(1, "Option number out of range:");
    MSGADDINT(1, I);
    MSGUSE(2);
    STATUS = -1;
    return;
  }
  const auto k = static_cast<std::size_t>(I - 1);  // option I of the 1-based arrays
  const int t = types[k];
  if (request == "OPTINF") {
    IVAL = t;
    return;
  }
  // A menu of type 3 fills both IVAL here and TEXTOUT below; -3 fills only IVAL, -2 only DVAL, -1
  // and -4 only TEXTOUT.
  if (t >= 1 || t == -3) {
    const std::vector<int> ints = fnGetInts("FUNCOPT.OPTINT", fop);
    // A value array shorter than the type array leaves the preset output instead of being read
    // past its end.
    if (k < ints.size()) IVAL = ints[k];
  }
  if (t == -2) {
    const std::vector<double> dbls = fnGetDbls("FUNCOPT.OPTDBL", fop);
    if (k < dbls.size()) DVAL = dbls[k];
  }
  if (t >= 1 || t == -1 || t == -4) {
    const std::vector<std::string> texts = fnGetTexts("FUNCOPT.OPTTXT", fop, kOptionReaderTextWidth);
    if (k < texts.size()) setText(TEXTOUT, texts[k]);
  }
}

void installFunctionOptionReader() {
  setFunctionOptionReader(
      [](std::string_view request, std::string_view name, int record, std::string_view type, int i, int& ival,
         double& dval, std::string& text,
         int& status) { PIGEFO(request, name, record, type, i, ival, dval, text, status); });
}

}  // namespace kestra
