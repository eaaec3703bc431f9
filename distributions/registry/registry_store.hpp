// The storage of the distribution registry DISREG, shared by the registration
// routines and the registry queries of the distribution library only; every
// other module reads the registry through the queries.
#pragma once

#include <array>
#include <string>

#include "distributions/registry/registry_capacities.hpp"

namespace kestra::disreg {

struct DistEntry {
  int dimension = 0;
  int nseq = 0;
  std::array<int, MDISIQ> seqs{};
  int compSeq = 0;
};

struct SeqEntry {
  int count = 0;  // -1 for a variable-length sequence
  std::array<int, MDISPM> params{};
  int ncons = 0;
  std::array<int, MDISCO> cons{};
  std::array<std::array<int, MDISCP>, MDISCO> positions{};  // per attachment
};

struct ParamEntry {
  int kind = 0;
  double lower = 0.0;
  int lowerOp = 0;
  double upper = 0.0;
  int upperOp = 0;
};

struct ConsEntry {
  int count = 0;
  std::array<int, MDISCP> params{};
  int argFlag = 0;
  int function = 0;
  int op = 0;
  int nres = 0;
  std::array<int, MDISRS> restrictions{};
};

// The named static area: names and descriptions by number (0..199; numbers
// 50, 100 and 200 up are never given out), the per-kind entries by number
// minus the kind's first number, and the next-free counters.
struct DISREG {
  std::array<std::string, DIS_LAST_CONS + 1> name;
  std::array<std::string, DIS_LAST_CONS + 1> description;
  std::array<DistEntry, DIS_LAST_DIST - DIS_FIRST_DIST + 1> dist;
  std::array<SeqEntry, DIS_LAST_INSEQ - DIS_FIRST_INSEQ + 1> seq;
  std::array<ParamEntry, DIS_LAST_PARAM - DIS_FIRST_PARAM + 1> param;
  std::array<ConsEntry, DIS_LAST_CONS - DIS_FIRST_CONS + 1> cons;
  int nextDist = DIS_FIRST_DIST;
  int nextSeq = DIS_FIRST_INSEQ;
  int nextParam = DIS_FIRST_PARAM;
  int nextCons = DIS_FIRST_CONS;
};

DISREG& registry();

inline bool isDist(int n) { return n > 0 && n < registry().nextDist; }
inline bool isSeq(int n) { return n > 50 && n < registry().nextSeq; }
inline bool isParam(int n) { return n > 100 && n < registry().nextParam; }
inline bool isCons(int n) { return n > 150 && n < registry().nextCons; }

inline DistEntry& dist(int n) { return registry().dist[static_cast<std::size_t>(n - DIS_FIRST_DIST)]; }
inline SeqEntry& seq(int n) { return registry().seq[static_cast<std::size_t>(n - DIS_FIRST_INSEQ)]; }
inline ParamEntry& param(int n) { return registry().param[static_cast<std::size_t>(n - DIS_FIRST_PARAM)]; }
inline ConsEntry& cons(int n) { return registry().cons[static_cast<std::size_t>(n - DIS_FIRST_CONS)]; }

}  // namespace kestra::disreg
