// The moment fits: each distribution's parameters in closed form from the
// sample statistics of weighted observations (mean m, standard deviation s,
// skewness, kurtosis, lowest and highest value). A fit reads the distribution's
// bounds from PAR, refuses bounds that do not enclose the data, writes every
// other parameter of the input sequence and leaves the bounds as they are.
// PAR is by position in the input sequence INSEQ; a sequence a routine does
// not serve leaves PAR unchanged. ISTAT 0 fitted (also after a warning), 1
// refused after a message of severity 1.
#pragma once

#include <span>

namespace kestra {

void NORFT3(int INSEQ, double SMEAN, double SSTDEV, std::span<double> PAR, int& ISTAT);
void GUMFT3(int INSEQ, double SMEAN, double SSTDEV, std::span<double> PAR, int& ISTAT);
void STUFT3(int INSEQ, double SMEAN, double SSTDEV, std::span<double> PAR, int& ISTAT);
void HERFT3(int INSEQ, double SMEAN, double SSTDEV, double SSKEW, double SKURT, std::span<double> PAR,
            int& ISTAT);
void OVAFT3(int INSEQ, double SMEAN, double SSTDEV, double SXMIN, double SXMAX, std::span<double> PAR,
            int& ISTAT);
void TRIFT3(int INSEQ, double SMEAN, double SSTDEV, double SXMIN, double SXMAX, std::span<double> PAR,
            int& ISTAT);
void BETFT3(int INSEQ, double SMEAN, double SSTDEV, double SXMIN, double SXMAX, std::span<double> PAR,
            int& ISTAT);
void GGAFT3(int INSEQ, double SMEAN, double SSTDEV, double SSKEW, double SXMIN, std::span<double> PAR,
            int& ISTAT);
void WBLFT3(int INSEQ, double SMEAN, double SSTDEV, double SXMIN, std::span<double> PAR, int& ISTAT);
void RAYFT3(int INSEQ, double SMEAN, double SSTDEV, double SXMIN, std::span<double> PAR, int& ISTAT);
void PARFT3(int INSEQ, double SMEAN, double SSTDEV, double SXMIN, std::span<double> PAR, int& ISTAT);
void ONSFT3(int INSEQ, double SMEAN, double SSTDEV, double SXMIN, std::span<double> PAR, int& ISTAT);
void MAXFT3(int INSEQ, double SMEAN, double SSTDEV, double SXMIN, std::span<double> PAR, int& ISTAT);
void LGNFT3(int INSEQ, double SMEAN, double SSTDEV, double SXMIN, std::span<double> PAR, int& ISTAT);
void IGAFT3(int INSEQ, double SMEAN, double SSTDEV, double SXMIN, std::span<double> PAR, int& ISTAT);
void GAMFT3(int INSEQ, double SMEAN, double SSTDEV, double SXMIN, std::span<double> PAR, int& ISTAT);
void EXPFT3(int INSEQ, double SMEAN, double SSTDEV, double SXMIN, std::span<double> PAR, int& ISTAT);
// The Gen-Pareto law's refusal of data whose standard deviation SD is not
// above MEANABOVELOW, the mean less the lower bound: no positive KsiP
// matches them. ISTAT := 1.
void refuseParetoSpread(double SD, double meanAboveLow, int& ISTAT);
void CHIFT3(int INSEQ, double SMEAN, double SSTDEV, double SXMIN, std::span<double> PAR, int& ISTAT);

}  // namespace kestra
