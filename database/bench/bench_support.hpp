// Shared set-up of the paged database's benchmarks: a temporary folder that
// is removed at exit, silenced message lines, and a new database file with
// the item table (an integer key, a 16-character key and a value).
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/messages/app_hooks.hpp"
#include "database/paged_file/database_file.hpp"
#include "database/paged_file/directories.hpp"
#include "database/paged_file/page_area.hpp"
#include "database/records/dictionary.hpp"
#include "database/records/dynamic_arrays.hpp"
#include "database/records/tables.hpp"

namespace kestra::dsbench {

inline constexpr int kUnit = 12;

struct Schema {
  int tab = 0, num = 0, name = 0, value = 0;
};

inline const std::filesystem::path& folder() {
  static const std::filesystem::path dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "kestra_bench_XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(folder(), ec);
    });
    return std::filesystem::path(tmpl);
  }();
  return dir;
}

inline void quiet() {
  AppHooks hooks;
  hooks.msgLine = [](int, int, std::string_view) {};
  setAppHooks(hooks);
}

// A new database FILE on kUnit, in a page area of the default size, with
// directory 1 titled TITLE holding the item table; no records yet.
inline Schema newItemDatabase(const std::string& file, std::string title) {
  DSINIT(1, 4, 4, 8, 5, 6, 14, 0);
  int mxdir = 2, ierr = 0;
  DSDBFO(kUnit, JNEW, file, mxdir, ierr);
  int mxtab = 20, mxfld = 60, msdir = 0;
  DSDIRO(kUnit, 1, JNEWRW, 0, JCOMON, title, mxtab, mxfld, msdir, ierr);
  DSIDDEF(ierr);
  dedydf(ierr);
  DSADMDEF(ierr);
  Schema s;
  DSTAB(s.tab, "ITEM", JINIT, "items");
  int ik = 0;
  DSFLD(s.num, "ITEM.NUM", JIKEY, ik, 100, JNONE, JNONE, "number");
  ik = 0;
  DSFLD(s.name, "ITEM.NAM", JCKEY, ik, 100, JNONE, 16, "name");
  int none = JNONE;
  DSFLD(s.value, "ITEM.VAL", JIVAR, none, JNONE, JNONE, JNONE, "value");
  DSDIRU(kUnit, 1, 0, "", ierr);
  DSIDSAV(ierr);
  return s;
}

}  // namespace kestra::dsbench
