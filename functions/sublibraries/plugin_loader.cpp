// Loading of the plug-in function library.
#include "functions/sublibraries/plugin_loader.hpp"

#include <dlfcn.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "base/fnv_hash.hpp"
#include "base/messages/messages.hpp"
#include "functions/function_query.hpp"

namespace kestra {

bool FUNLIBLOAD(const std::string& path, std::string& message) {
  // RTLD_LOCAL: the library's own copies of shared routines never replace
  // the program's.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    message = "The plug-in function library cannot be loaded: " + std::string(why ? why : path);
    return false;
  }
  void* entry = dlsym(handle, "EVALDL");
  if (entry == nullptr) {
    message =
        "The plug-in function library " + path + " has no entry EVALDL: it is not a KESTRA plug-in library";
    dlclose(handle);
    return false;
  }
  EvaldlEntry bound = nullptr;
  static_assert(sizeof(bound) == sizeof(entry));
  std::memcpy(&bound, &entry, sizeof(bound));
  const EvaldlEntry previous = FUNLIBBOUND();
  FUNLIBBIND(bound);
  // A compatible library answers "NSUBLIB" with at least one sublibrary.
  const int coord[1] = {1};
  int flag[1] = {0};
  FUNCQUERY q = oneListQuery("NSUBLIB", 0, 0);
  q.coords = coord;
  FUNCANSWER a;
  a.text.assign(80, ' ');
  a.flags = flag;
  a.ians = 0;
  FUNLIBDSP(q, a);
  if (flag[0] != 0 || a.ians <= SUBL_BUILTIN_COUNT) {
    FUNLIBBIND(previous);
    message = "The plug-in function library " + path + " is not compatible with this program";
    return false;
  }
  return true;
}

std::string programFolder() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  return self.parent_path().string();
}

std::string pluginLibraryPath(const std::string& folder) {
  namespace fs = std::filesystem;
  const fs::path beside = fs::path(folder) / kEvaldlFile;
  std::error_code ec;
  if (fs::exists(beside, ec)) return beside.string();
  // An installed program lies in PREFIX/bin and its library in PREFIX/lib/kestra.
  const fs::path installed = fs::path(folder).parent_path() / "lib" / "kestra" / kEvaldlFile;
  if (fs::exists(installed, ec)) return installed.string();
  return beside.string();
}

namespace {

PluginLibraryIdentity g_pluginIdentity;
// The digest is made when a parallel job first asks for it, at the job's
// start: a run of one process never needs it, and reading the whole library
// byte by byte cost nearly as much as loading it.
bool g_digestMade = false;

// FNV-1a over the file's bytes; 0 when it cannot be read.
std::uint64_t fileDigest(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return 0;
  std::uint64_t h = kFnv64Offset;
  std::array<char, 65536> buffer{};
  while (in) {
    in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    h = fnv1a64(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())), h);
  }
  return h;
}

}  // namespace

const PluginLibraryIdentity& FUNLIBIDENTITY() {
  if (g_pluginIdentity.loaded && !g_digestMade) {
    g_pluginIdentity.digest = fileDigest(g_pluginIdentity.path);
    g_digestMade = true;
  }
  return g_pluginIdentity;
}

bool FUNLIBLOADATSTART() {
  const std::string folder = programFolder();
  std::string message;
  if (folder.empty()) {
    message = "The plug-in function library cannot be loaded: the program's folder is unknown";
  } else {
    const std::string path = pluginLibraryPath(folder);
    if (FUNLIBLOAD(path, message)) {
      g_pluginIdentity = {true, path, 0, ""};
      g_digestMade = false;
      return true;
    }
  }
  g_pluginIdentity = {false, "", 0, message};
  g_digestMade = false;
  MSGPUT(message);
  MSGPUT("The functions of the plug-in sublibraries are not available.");
  MSGUSE(2);
  return false;
}

}  // namespace kestra
