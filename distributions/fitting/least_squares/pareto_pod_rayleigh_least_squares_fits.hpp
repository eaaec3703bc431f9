// Least-squares fits on cumulative probabilities of the Rayleigh and Maxwell
// (Mean-Low, Theta-Low), POD-Distrib (Med-Beta-Low) and Gen-Pareto (Sig-KsiP-Low)
// distributions, with the calling convention of the type-1 fits: the scale
// by regression of the standard fractiles through the origin or a search,
// shapes by searches, the lower bound by the shared lower-bound search.
#pragma once

#include <span>

namespace kestra {

void RAYFT1(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT);
void MAXFT1(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT);
void PODFT1(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT);
void PARFT1(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT);
// The inner fits of Median and Beta, and of Sigma and KsiP, at the lower
// bound PAR(3).
void PODF1A(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT);
void PARF1A(int INSEQ, int NFIT, std::span<const int> LISTA, std::span<const double> X,
            std::span<const double> V, std::span<const double> W, int NDAT, std::span<double> PAR,
            int& ISTAT);

}  // namespace kestra
