// KestraUI: the program's entry.
#include <cstdio>

int main(int argc, char** argv) {
  std::printf("KESTRA: started with %d argument(s)\n", argc - 1);
  for (int i = 1; i < argc; ++i) std::printf("  %s\n", argv[i]);
  return 0;
}
