// A text dump of every record of the model's tables, field by field, so that
// a test can compare a model before closing with the model after reopening.
#pragma once

#include <string>

#include "database/constants.hpp"
#include "model/records/field_handles.hpp"
#include "model/schema.hpp"
#include "model/tests/model_invariants.hpp"

namespace kestra::modeltest {

// Walks the schema's tables and, within each, the records in the order allRecords finds them,
// writing one line per record and picking the reader by the field's kind, so that models with
// equal records and numbering give equal text.
inline std::string dumpModel() {
  std::string out;
  for (const SchemaTable& t : modelSchema()) {
    for (int a : allRecords(t.name)) {
      out += std::string(t.name) + " " + std::to_string(a) + ":";
      for (const SchemaField& f : t.fields) {
        ModelField fld{f.name};
        out += " ";
        switch (f.kind) {
          case JIVAR:
          case JIKEY:
            out += std::to_string(pdGetInt(fld, a));
            break;
          case JDVAR:
            // std::to_string writes six decimals: 0.1234567 appears as 0.123457.
            out += std::to_string(pdGetDbl(fld, a));
            break;
          case JCVAF:
          case JCKEY:
            out += "'" + pdGetText(fld, a, f.length) + "'";
            break;
          case JIARF:
          case JIAKY:
            // Fixed-length kinds take their element count from the schema, whereas the array kinds
            // below are read without one.
            for (int v : pdGetInts(fld, a, f.length)) out += std::to_string(v) + ",";
            break;
          case JIARD:
            for (int v : pdGetIntArray(fld, a)) out += std::to_string(v) + ",";
            break;
          case JDARD:
            for (double v : pdGetDblArray(fld, a)) out += std::to_string(v) + ",";
            break;
          case JCARD:
            for (const std::string& v : pdGetTextArray(fld, a, 80)) out += "'" + v + "',";
            break;
          default:
            // Kinds without a case, such as JCVAV of HIS.TXT, leave only this mark, so their
            // contents take no part in a comparison.
            out += "?";
            break;
        }
      }
      out += "\n";
    }
  }
  return out;
}

}  // namespace kestra::modeltest
