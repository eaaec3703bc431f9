#!/usr/bin/python3
"""OpenTURNS's Monte Carlo rate on the resistance, dead load and live load
problem of resistance_load_bench.cpp: R lognormal (mean 1.5, standard
deviation 0.15, lower bound 0), D normal (0.5, 0.05), L Gumbel of largest
values (mean 0.4, standard deviation 0.1), g = r - d - l, event g < 0.

One thread (TBB and OpenMP set to 1 before OpenTURNS loads); 10^6 samples per
run through ProbabilitySimulationAlgorithm with a MonteCarloExperiment, in
blocks (the symbolic function evaluates a block at a time). Prints, per run,
the samples per second of CPU time and the estimate. Arguments: the number
of runs (3) and the block size (1000).
"""
import os
import sys
import time

os.environ.setdefault("OMP_NUM_THREADS", "1")
os.environ.setdefault("OPENTURNS_NUM_THREADS", "1")

import openturns as ot  # noqa: E402

SAMPLES = 1000000


def event():
    r = ot.LogNormalMuSigma(1.5, 0.15, 0.0).getDistribution()
    d = ot.Normal(0.5, 0.05)
    l = ot.GumbelMuSigma(0.4, 0.1).getDistribution()
    x = ot.RandomVector(ot.ComposedDistribution([r, d, l]))
    g = ot.SymbolicFunction(["r", "d", "l"], ["r - d - l"])
    return ot.ThresholdEvent(ot.CompositeRandomVector(g, x), ot.Less(), 0.0)


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    block = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    ot.TBB.SetThreadsNumber(1)
    ot.RandomGenerator.SetSeed(1)
    e = event()
    for k in range(runs):
        algo = ot.ProbabilitySimulationAlgorithm(e, ot.MonteCarloExperiment())
        algo.setMaximumCoefficientOfVariation(-1.0)
        algo.setMaximumStandardDeviation(-1.0)
        algo.setBlockSize(block)
        algo.setMaximumOuterSampling(SAMPLES // block)
        start = time.process_time()
        algo.run()
        seconds = time.process_time() - start
        result = algo.getResult()
        n = result.getOuterSampling() * result.getBlockSize()
        print(
            "OpenTURNS run %d: %d samples in %.3f s CPU, %.3g samples/s, estimate %.5e (sd %.2e)"
            % (k + 1, n, seconds, n / seconds, result.getProbabilityEstimate(), result.getStandardDeviation())
        )


if __name__ == "__main__":
    main()
