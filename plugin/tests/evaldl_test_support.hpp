// What the plug-in's tests share: a fixture that binds the built library
// through the function library's loader, and the library's raw entry taken
// from its own dlopen handle.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "functions/sublibraries/plugin_loader.hpp"

namespace kestra {

// Binds KESTRA_EVALDL_FILE once for the suite, as the program does at start.
class EvaldlLoadedTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string message;
    ASSERT_TRUE(FUNLIBLOAD(KESTRA_EVALDL_FILE, message)) << message;
  }
};

// The export as the library defines it: 23 addresses.
using EvaldlRawEntry = int (*)(char*, int*, int*, char*, int*, int*, int*, double*, int*, int*, double*, int*,
                               int*, double*, int*, int*, double*, int*, char*, double*, double*, double*,
                               int*);

// EVALDL of an open handle (null when the library has none).
inline EvaldlRawEntry evaldlRawEntry(void* handle) {
  void* sym = dlsym(handle, "EVALDL");
  EvaldlRawEntry e = nullptr;
  if (sym != nullptr) std::memcpy(&e, &sym, sizeof(e));
  return e;
}

}  // namespace kestra
