// The statuses of the database file layer, shared by the file, its journal
// and the page area.
#pragma once

namespace kestra {

// Statuses of the file layer besides the input/output statuses of the unit
// (platform/units.hpp, IOS_...), which are passed on as they are.
enum DsFileStatus : int {
  kFileOk = 0,
  kFileCloseFailed = -1,  // the unit could not be closed
  kFileOutside = -3,      // a page or word run outside the file or its numbering
};

}  // namespace kestra
