// The hook tables of the graphics package's lower parts.
#include "graphics/core/package_hooks.hpp"

namespace kestra {
namespace {

struct PackageHookTables {
  GripReportHooks report;
  GripRecordingHooks recording;
  GripPictureHooks pictures;
};

// Reached only through this accessor, so that the tables are there whichever
// file's start-up code asks first.
PackageHookTables& packageHooks() {
  static PackageHookTables tables;
  return tables;
}

}  // namespace

const GripReportHooks& gripReportHooks() { return packageHooks().report; }
void gripSetReportHooks(const GripReportHooks& hooks) { packageHooks().report = hooks; }

const GripRecordingHooks& gripRecordingHooks() { return packageHooks().recording; }
void gripSetRecordingHooks(const GripRecordingHooks& hooks) { packageHooks().recording = hooks; }

const GripPictureHooks& gripPictureHooks() { return packageHooks().pictures; }
void gripSetPictureHooks(const GripPictureHooks& hooks) { packageHooks().pictures = hooks; }

}  // namespace kestra
