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

// Loads evaldl from the program's folder (or its installation's); on failure the reason is issued as
// an error message and the plug-in's functions stay unavailable.
bool FUNLIBLOADATSTART();

}  // namespace kestra
