// Shared driver of the reverse-communication optimiser for the tests: the
// caller's loop of the protocol, answering from a test problem.
#pragma once

#include "optimisers/nlpql.hpp"
#include "optimisers/tests/nlp_problems.hpp"

#include <functional>

namespace kestra::optimiser_tests {

struct Counts {
  int values = 0;     // answers to value requests
  int gradients = 0;  // answers to gradient requests
  int calls = 0;      // calls of NLPQLRC
};

inline void answerValues(const NlpProblem& p, NlpqlRun& run) {
  run.F = p.f(run.X);
  Vec g;
  p.g(run.X, g);
  for (int j = 0; j < p.m; ++j) run.G[static_cast<std::size_t>(j)] = g[static_cast<std::size_t>(j)];
}

inline void answerGradients(const NlpProblem& p, NlpqlRun& run) {
  p.df(run.X, run.DF);
  std::vector<Vec> dg;
  p.dg(run.X, dg);
  for (int j = 0; j < p.m; ++j)
    for (int i = 0; i < p.n; ++i)
      run.DG[static_cast<std::size_t>(i * p.m + j)] =
          dg[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)];
}

// The caller's loop of the protocol; `onValues` runs inside every value
// answer (for the nested-run test).
inline Counts drive(const NlpProblem& p, NlpqlRun& run, const std::function<void()>& onValues = {}) {
  Counts c;
  run.X = p.x0;
  run.XL = p.xl;
  run.XU = p.xu;
  run.STATE = NLPQL_START;
  run.RESCOD = 0;
  for (;;) {
    NLPQLRC(run);
    ++c.calls;
    if (run.RESCOD > 0 || run.STATE == NLPQL_START) break;
    if (run.STATE == NLPQL_ITERATION) continue;
    int k = run.STATE % 10;
    if (k == 1 || k == 3) {
      if (onValues) onValues();
      answerValues(p, run);
      ++c.values;
    }
    if (k == 2 || k == 3) {
      answerGradients(p, run);
      ++c.gradients;
    }
    if (c.calls > 10000) break;
  }
  return c;
}

inline NlpqlRun makeRun(const NlpProblem& p) {
  NlpqlRun run(p.n, p.m, p.me);
  run.ACC = 1e-10;
  run.CONV = 1;
  run.CTOL = 1e-9;
  run.MAXIT = 100;
  run.MAXFUN = 10;
  return run;
}

}  // namespace kestra::optimiser_tests
