// What the importance-sampling methods share.
#include "analysis/simulation/sampling/sampling_support.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "work_areas/random_numbers.hpp"
#include "analysis/storage/result_identification.hpp"
#include "work_areas/variable_descriptor.hpp"
#include "work_areas/work_areas.hpp"
#include "base/text/fortran_format.hpp"
#include "base/messages/messages.hpp"
#include "distributions/distribution_attributes.hpp"
#include "numerics/math_constants.hpp"

namespace kestra {

namespace {

constexpr const char* kSamplingUndefinedField = "  Undefined";

void samplingPutLabelled(std::string_view label, const std::string& field) {
  std::string line(label);
  line += field;
  MSGPUT(line);
}

}  // namespace

double standardNormalLogDensity(double x) { return -0.5 * x * x - math::kLnSqrt2Pi; }

VariableDistribution samplingDistribution(int first, int k) {
  const int entry = first + VARDSC::WORDS * (k - 1);
  auto word = [entry](int w) { return IW(entry + w - 1); };
  VariableDistribution d;
  d.dist = word(VARDSC::REF);
  d.dim = 1;
  d.inseq = word(VARDSC::INSEQ);
  const int nin = word(VARDSC::NIN);
  const int ncp = word(VARDSC::NCP);
  const int nattr = word(VARDSC::NATTR);
  if (nin > 0 && word(VARDSC::PINV) > 0) d.inputs = RWS(word(VARDSC::PINV), nin);
  if (ncp > 0 && word(VARDSC::PCPAR) > 0) d.cpar = RWS(word(VARDSC::PCPAR), ncp);
  if (nattr > 0 && word(VARDSC::PIATTR) > 0) d.iatr = IWS(word(VARDSC::PIATTR), nattr);
  if (nattr > 0 && word(VARDSC::PRATTR) > 0) d.ratr = RWS(word(VARDSC::PRATTR), nattr);
  return d;
}

void putEstimateLines(const EstimateLabels& labels, double p, double sd, bool sdDefined) {
  const bool pDefined = !ISUNDF(p);
  samplingPutLabelled(labels.probability, pDefined ? fortranES(p, 11, 4) : kSamplingUndefinedField);
  const bool deviation = pDefined && sdDefined && sd >= 0.0 && !ISUNDF(sd);
  samplingPutLabelled(labels.deviation, deviation ? fortranES(sd, 11, 4) : kSamplingUndefinedField);
  double cov = 0.0;
  double unused = 0.0;
  const bool covFormed = deviation && DISTRA(p, sd, 0.0, "CoV", cov, unused);
  samplingPutLabelled(labels.variation, covFormed ? fortranF(cov, 11, 3) : kSamplingUndefinedField);
  double beta = 0.0;
  const bool betaFormed = pDefined && DISTRA(p, 0.0, 0.0, "Beta", beta, unused);
  samplingPutLabelled(labels.index, betaFormed ? fortranF(beta, 11, 4) : kSamplingUndefinedField);
}

bool coefficientOfVariationReached(double p, double sd, double limit) {
  double cov = 0.0;
  double unused = 0.0;
  if (!DISTRA(p, sd, 0.0, "CoV", cov, unused) || cov > limit) return false;
  MSGPUT("Desired coefficient of variation has");
  MSGADDTXT(1, "been reached");
  return true;
}

CpuTimeRule::CpuTimeRule(double limit) : limit_(limit) { RUNCPUSEC(start_); }

bool CpuTimeRule::read(long long simulations) {
  float now = 0.0F;
  RUNCPUSEC(now);
  const double elapsed = static_cast<double>(now - start_);
  if (elapsed >= limit_) {
    MSGPUT("CPU time limit exceeded");
    return true;
  }
  // The simulations so far took less than ELAPSED + 0.01 s: the next reading
  // comes after at most 0.002 s at that pace.
  const double stride = static_cast<double>(simulations) * 0.002 / (elapsed + 0.01);
  next_ = simulations + std::clamp<long long>(static_cast<long long>(stride), 1, 4096);
  return false;
}

void putCountLine(std::string_view label, long long value) {
  samplingPutLabelled(label, fortranI(value, 11));
}

}  // namespace kestra
