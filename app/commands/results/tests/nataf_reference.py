# Reference values of the Get menu's test of a correlated pair in the U
# space: two lognormal variables (means 10 and 5, standard deviations 2 and
# 0.5) whose values have the correlation 0.5. The correlation R0 of the
# normal space is the published closed form for two lognormal variables
# (Liu and Der Kiureghian 1986): R0 = ln(1 + rho d1 d2) / (zeta1 zeta2), with
# d the coefficients of variation and zeta^2 = ln(1 + d^2). OpenTURNS gives
# the iso-probabilistic (Nataf) transformation of the distribution with that
# normal copula, and its inverse.
# Run: python3 nataf_reference.py
import math

import openturns as ot

d1, d2, rho = 2.0 / 10.0, 0.5 / 5.0, 0.5
z1, z2 = math.sqrt(math.log1p(d1 * d1)), math.sqrt(math.log1p(d2 * d2))
r0 = math.log1p(rho * d1 * d2) / (z1 * z2)
R = ot.CorrelationMatrix(2)
R[0, 1] = r0
pair = ot.ComposedDistribution([ot.LogNormalMuSigma(10.0, 2.0, 0.0).getDistribution(),
                                ot.LogNormalMuSigma(5.0, 0.5, 0.0).getDistribution()], ot.NormalCopula(R))
print("R0", repr(r0))
print("u(12, 4.6)", [repr(v) for v in pair.getIsoProbabilisticTransformation()([12.0, 4.6])])
print("x(0.6, -0.3)", [repr(v) for v in pair.getInverseIsoProbabilisticTransformation()([0.6, -0.3])])
# One variable at a time: a normal (mean 1, standard deviation 0.5) and a
# lognormal (mean 10, standard deviation 2).
std = ot.Normal()
lognormal = ot.LogNormalMuSigma(10.0, 2.0, 0.0).getDistribution()
print("normal u(2)", repr(std.computeQuantile(ot.Normal(1.0, 0.5).computeCDF(2.0))[0]))
print("lognormal u(12)", repr(std.computeQuantile(lognormal.computeCDF(12.0))[0]))
print("lognormal x(-1.5)", repr(lognormal.computeQuantile(std.computeCDF(-1.5))[0]))
