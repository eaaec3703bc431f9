// Two services every sampling method shares: the message that opens a run,
// and the vector of standard normal deviates one simulation draws.
#pragma once

#include <span>
#include <string_view>

namespace kestra {

// Issues (severity 0) the opening message of a run of the method TITLE: whether
// it starts or continues after DONE stored simulations, that it stops after
// TOTAL - DONE more, or after CPULIMIT CPU seconds, or when the coefficient of
// variation falls below COVLIMIT (a limit of zero or less is not used), and
// whether importance factors and NSENS sensitivity values are simulated too.
void SIMMSG(std::string_view title, int done, int total, double cpuLimit, double covLimit, bool importance,
            int nsens);

// Fills VALUES(1..N) with standard normal deviates, those of one RNDNOR call
// per element in index order (RNDNORS): the deviates of a run form one stream, so a vector
// may begin with the second half of a pair started by the previous one.
void RNDNVC(int n, std::span<double> values, int& s1, int& s2, int& s3);

}  // namespace kestra
