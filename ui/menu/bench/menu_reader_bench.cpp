// Reading a generated menu description of 20 000 items: 400 pull-down menus,
// each with a dialog of 45 input fields (Ident, Bounds, a position computed
// from layout variables, conditions) and its final buttons, half of the
// dialogs copied in by RefCopy from labelled blocks. The reference beside it
// is a plain pass over the same characters through the same character reader
// (no scanning or parsing). Reports items per second.

#include <benchmark/benchmark.h>

#include <string>

#include "ui/menu/menu_item.hpp"
#include "ui/menu/menu_reader.hpp"

namespace {

using namespace kestra;

constexpr int kMenus = 400;
constexpr int kFields = 45;

void appendDialog(std::string& text, int k) {
  text += "DialogBox \"Dialog " + std::to_string(k) + "\" ActTxt \"D" + std::to_string(k) +
          "\" CbkUpd CBUPD IfFlag \"F" + std::to_string(k % 7) + "\" {\n";
  for (int f = 0; f < kFields; ++f) {
    text += "  Integer \"Field " + std::to_string(f) + "\" Ident \"i" + std::to_string(f) +
            "\" Bounds [0:1000] PosLab (xAC + 1, hlb - " + std::to_string(f) + ") IfAppState \"S\"\n";
  }
  text += "  FinalButtons CbkAcc CBACC Action (\"OK\", \"Cancel\", \"Help\")\n}\n";
}

std::string generatedDescription() {
  std::string text = "Bench:\nDefineList \"L\" Ident \"L\" CbkFil CBLIST\nMenuBar {\n";
  for (int k = 0; k < kMenus; ++k) {
    text += "PullDownMenu \"Menu " + std::to_string(k) + "\" ActTxt \"M" + std::to_string(k) + "\" {\n";
    if (k % 2 == 0) {
      appendDialog(text, k);
    } else {
      text += "RefCopy DialogBox Block" + std::to_string(k) + "\n";
    }
    text += "}\n";
  }
  text += "}\n";
  for (int k = 1; k < kMenus; k += 2) {
    text += "Block" + std::to_string(k) + ": {\n";
    appendDialog(text, k);
    text += "}\n";
  }
  return text;
}

int countItems(const MenuItem* item) {
  int count = 1;
  for (const MenuItem* child = item->firstChild; child != nullptr; child = child->next)
    count += countItems(child);
  return count;
}

void BM_ReadDescription(benchmark::State& state) {
  const std::string text = generatedDescription();
  TsSetMenuMessageHooks({[](int, std::string_view) {}, [](std::string_view) {}, [](std::string_view) {},
                         [](std::string_view) {}});
  int items = 0;
  for (auto _ : state) {
    std::unique_ptr<MenuItem> root = TsMenuTreeNew();
    MenuInput input;
    input.builtin = menuTextReader(text);
    MenuReadFailure failure;
    MenuItem* menuBar = TsParseMenuDescription(TsMainWindowOf(root.get()), input, failure);
    if (menuBar == nullptr) {
      state.SkipWithError("the generated description was refused");
      return;
    }
    items = countItems(root.get());
  }
  state.counters["items"] = items;
  state.counters["items/s"] = benchmark::Counter(
      static_cast<double>(items) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<std::int64_t>(text.size()) * state.iterations());
}
BENCHMARK(BM_ReadDescription)->Unit(benchmark::kMillisecond);

// The reference: every character of the same text through the character reader.
void BM_ReadCharactersOnly(benchmark::State& state) {
  const std::string text = generatedDescription();
  for (auto _ : state) {
    MenuCharReader reader = menuTextReader(text);
    long sum = 0;
    for (int c = reader(); c >= 0; c = reader()) sum += c;
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(text.size()) * state.iterations());
}
BENCHMARK(BM_ReadCharactersOnly)->Unit(benchmark::kMillisecond);

}  // namespace
