// The callback through which each kind's optimiser drivers (the SQP and NLPQL
// methods) ask for the objective and the constraints of the search: the
// single event's GBFUGRCB, the generated distribution's GDFUGRCB and the
// system component's SYFUGRCB, all with the protocol SQPFUNCB of the printing
// optimiser (optimisers/sqp_printing.hpp).
//
// The drivers reach the callbacks through this table so that a driver can be
// run on a problem of known solution. The table starts with the search's own
// callbacks (a driver with an empty entry fails with status 1); tests
// that change an entry give back the table they found.
#pragma once

#include "analysis/form/search/callback_modes.hpp"
#include "optimisers/sqp_printing.hpp"

namespace kestra {

struct SearchKindCallbacks {
  SqpCallback singleEvent;
  SqpCallback generatedDistribution;
  SqpCallback systemComponent;
};

SearchKindCallbacks& searchKindCallbacks();

// The kinds of design point the drivers search for, and the table's entry of
// each.
enum class SearchKind { SingleEvent, GeneratedDistribution, SystemComponent };
const SqpCallback& searchKindCallback(SearchKind kind);

// Calls CALLBACK with the protocol's arguments; an empty entry answers status 1
// (a failed evaluation) and touches nothing else.
void callSearchCallback(const SqpCallback& callback, int mode, int& ncall, int m, int me, int mmax, int n,
                        double& f, std::span<double> g, std::span<double> df, std::span<double> dg,
                        std::span<const double> x, std::span<const bool> valueFlags,
                        std::span<const bool> gradientFlags, int& status);

}  // namespace kestra
