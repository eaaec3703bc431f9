// Loading of the plug-in function library evaldl: the shared library file is
// opened by the dynamic loader and its entry EVALDL bound by name, then asked
// "NSUBLIB" to prove that it answers the query call.
//
// Platform layer: this stands in for the load-and-bind service of the
// original platform. Only the folder of the running program is searched, and
// for an installed program the library folder of its installation
// (PREFIX/lib/kestra beside PREFIX/bin), never the current folder or a folder
// that a model names.
#pragma once

#include <cstdint>
#include <string>

namespace kestra {

inline constexpr const char* kEvaldlFile = "libevaldl.so";

// Loads the library file PATH and binds its entry. True when bound; otherwise
// MESSAGE says why and nothing is bound.
bool FUNLIBLOAD(const std::string& path, std::string& message);

// The folder of the running program's own file ("" when unknown).
std::string programFolder();

// The library file for the program in FOLDER: FOLDER/libevaldl.so, or
// FOLDER/../lib/kestra/libevaldl.so where only that one exists.
std::string pluginLibraryPath(const std::string& folder);

// The library the program loaded at start, as the processes of a parallel
// job compare it: another build of the library gives other values for the
// same call. LOADED with the file's PATH and a digest of its bytes
// (FNV-1a, 64 bits); otherwise FAILURE says why none was loaded.
struct PluginLibraryIdentity {
  bool loaded = false;
  std::string path;
  std::uint64_t digest = 0;
  std::string failure;
};
const PluginLibraryIdentity& FUNLIBIDENTITY();

// Loads evaldl from the program's folder (or its installation's); on failure the reason is issued as
// an error message and the plug-in's functions stay unavailable.
bool FUNLIBLOADATSTART();

}  // namespace kestra
