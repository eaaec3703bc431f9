// The error keys DISKEYS of the distribution library with their message
// templates, and DISMSG, which starts a message line from a key and fills
// in registry names, integers and reals.
#include "distributions/distribution_errors.hpp"

#include <string>

#include "base/text/blank_text.hpp"
#include "base/messages/messages.hpp"
#include "distributions/registry/distribution_registry.hpp"

namespace kestra {

namespace {

// What fills a template's fields, in template order: N the registry name of
// integer 1, M the name of integer 2, I integer 1, R real 1, S real 2, and
// the fixed names of Mean (A) and Coef-of-Var (B).
struct DisKey {
  const char* key;
  const char* text;
  const char* fields;
};

const DisKey kKeys[] = {
    {"1Param", "$$$$$$$$$$$$: $$$$$$G$$$$", "NR"},
    {"2Params", "$$$$$$$$$$$$: $$$$$$G$$$$             $$$$$$$$$$$$: $$$$$$G$$$$", "NRMS"},
    {"IllDistNum", "Illegal distribution number: $$$$$$$$$$ in $$$$$$", "I"},
    {"IllInpSeqNum", "Illegal input sequence number: $$$$$$$$$$ in $$$$$$", "I"},
    {"IllParamNum", "Illegal parameter number: $$$$$$$$$$ in $$$$$$", "I"},
    {"IllConNum", "Illegal constraint number: $$$$$$$$$$ in $$$$$$", "I"},
    {"IllFuNum", "Illegal function number: $$$$$$$$$$ in $$$$$$", "I"},
    {"IllOpNum", "Illegal operator number: $$$$$$$$$$ in $$$$$$", "I"},
    {"IllProb", "Illegal probability: $$$$G$$$$$$$ in $$$$$$", "R"},
    {"MustBePos", "$$$$$$$$$$$$: $$$$$$G$$$$ must be positive", "NR"},
    {"MustBeLessThan", "$$$$$$$$$$$$: $$$$$$G$$$$ must be < $$$$$$G$$$$", "NRS"},
    {"MustBeGreaterThan", "$$$$$$$$$$$$: $$$$$$G$$$$ must be > $$$$$$G$$$$", "NRS"},
    {"CannotBeLessThan", "$$$$$$$$$$$$: $$$$$$G$$$$ cannot be < $$$$$$G$$$$", "NRS"},
    {"CannotBeGreaterThan", "$$$$$$$$$$$$: $$$$$$G$$$$ cannot be > $$$$$$G$$$$", "NRS"},
    {"MustBeEqualTo", "$$$$$$$$$$$$: $$$$$$G$$$$ must be = $$$$$$G$$$$", "NRS"},
    {"MustBeUnequalTo", "$$$$$$$$$$$$: $$$$$$G$$$$ must not be = $$$$$$G$$$$", "NRS"},
    {"CannotComputeGamma", "The Gamma function can not be computed at: $$$$$$$$G$$$$", "R"},
    {"MeanCannotBe0WithCOV", "$$$$$$$$$$$$ cannot be 0 when $$$$$$$$$$$$ is specified", "AB"},
    {"CannotCalComPar", "$$$$$$$$$$$$: Cannot calculate computation parameters", "N"},
    {"CannotCalDistF", "Cannot calculate $$$$$$$$$$$$ distr. function at $$$$$$G$$$$", "NR"},
    {"CannotCalZfromV", "Cannot calculate $$$$$$$$$$$$ fractile from V = $$$$$$$$G$$$$", "NR"},
    {"CannotCalZfromP", "Cannot calculate $$$$$$$$$$$$ fractile from P = $G$$$$$$$$$$", "NR"},
    {"CannotCalDens", "Cannot calculate $$$$$$$$$$$$ density at $$$$$$$$G$$$$", "NR"},
    {"CannotCalDist", "Cannot calculate $$$$$$$$$$$$ distribution at $$$$$$$$G$$$$", "NR"},
    {"CannotCalCDist", "Cannot calculate $$$$$$$$$$$$ 1 - distribution at $$$$$$$$G$$$$", "NR"},
    {"CannotCalDensDist", "Cannot calculate $$$$$$$$$$$$ density/distr. at $$$$$$$$G$$$$", "NR"},
    {"CannotCalDensCDist", "Cannot calculate $$$$$$$$$$$$ density/1-distr. at $$$$$$$$G$$$$", "NR"},
    {"CannotCalMEAN", "Cannot calculate mean of $$$$$$$$$$$$ distribution", "N"},
    {"CannotCalSTDV", "Cannot calculate stand. deviation of $$$$$$$$$$$$ distribution", "N"},
    {"CannotCalSKEW", "Cannot calculate skewness of $$$$$$$$$$$$ distribution", "N"},
    {"CannotCalKURT", "Cannot calculate kurtosis of $$$$$$$$$$$$ distribution", "N"},
    {"CannotCalMEDIAN", "Cannot calculate median of $$$$$$$$$$$$ distribution", "N"},
    {"DDINotImplem", "DDI not implemented with $$$$$$$$$$$$ distribution", "N"},
    {"DistNot1Dim", "$$$$$$$$$$$$ distribution is not 1-dimensional", "N"},
    // A NaN or an infinity given as a parameter or argument.
    {"MustBeFinite", "$$$$$$$$$$$$: $$$$$$G$$$$ must be a finite number", "NR"},
};

// The registry name of a number, or twelve question marks when it has none.
std::string registryName(int number) {
  std::string name;
  int status = 0;
  DISNAM(number, name, status);
  if (status != 0) return "????????????";
  return name;
}

}  // namespace

void DISMSG(std::string_view key, int i1, int i2, double r1, double r2) {
  const std::string_view k = trimBlanks(key);
  for (const DisKey& entry : kKeys) {
    if (k != entry.key) continue;
    MSGPUT(entry.text);
    for (const char* f = entry.fields; *f != '\0'; ++f) {
      switch (*f) {
        case 'N':
          MSGFLDTXT(registryName(i1));
          break;
        case 'M':
          MSGFLDTXT(registryName(i2));
          break;
        case 'A':
          MSGFLDTXT(registryName(DISPRM.Mean));
          break;
        case 'B':
          MSGFLDTXT(registryName(DISPRM.CoefOfVar));
          break;
        case 'I':
          MSGFLDINT(i1);
          break;
        case 'R':
          MSGFLDDBL(r1);
          break;
        case 'S':
          MSGFLDDBL(r2);
          break;
        default:
          break;
      }
    }
    return;
  }
  MSGPUT("DISMSG Called with illegal key: $$$$$$$$$$$$$$$$$$$$$$$$$$");
  MSGFLDTXT(k);
}

void reportIllegalNumber(std::string_view key, int number, std::string_view routine) {
  DISMSG(key, number);
  MSGFLDTXT(routine);
  MSGUSE(5);
}

}  // namespace kestra
