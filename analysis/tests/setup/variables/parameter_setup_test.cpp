// Readers of input parameters, parameter increments, parameter-study
// settings and strata, on fixture models built through the model store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/setup/variables/parameter_setup.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "testsupport/analysis/variable_setup_support.hpp"
#include "base/text/blank_text.hpp"
#include "database/records/records.hpp"
#include "database/settings/settings_arrays.hpp"
#include "distributions/registry/distribution_registry.hpp"
#include "model_store/field_handles.hpp"
#include "testsupport/message_capture.hpp"

namespace kestra::parameter_setup_tests {
namespace {

// Fixture for the readers of stored input parameters: read() calls GTVPIN on arrays filled
// beforehand with -7, and status starts at -9, so an output that was not written can be told from
// a written 0. The two other helpers edit the stored value records before a read.
class ParameterSetupTest : public setuptest::SetupTest {
 protected:
  struct Inputs {
    std::vector<int> refs;
    std::vector<double> values;
    std::vector<int> sens;
    int status = -9;
  };
  // n is the room offered to the reader, not the number of parameters the variable has. A
  // reference takes two integers per parameter, record and coordinate, so refs is twice as long as
  // values and sens.
  static Inputs read(int r, int n) {
    Inputs in;
    in.refs.assign(static_cast<std::size_t>(2 * n), -7);
    in.values.assign(static_cast<std::size_t>(n), -7.0);
    in.sens.assign(static_cast<std::size_t>(n), -7);
    GTVPIN(r, in.refs, in.values, in.sens, in.status);
    return in;
  }
  // VARIABLE.VAL holds one value record number per parameter, and the mark goes on that value
  // record, not on the variable. The parameter number counts from 1 and must not exceed the length
  // of the array.
  static void markForSensitivity(int r, int parameter) {
    ModelField val{"VARIABLE.VAL"};
    ModelField sens{"VALUE.SENS"};
    const std::vector<int> v = pdGetIntArray(val, r);
    pdPutInt(sens, v[static_cast<std::size_t>(parameter - 1)], 1);
  }
  // Puts -1 in place of the parameter's value record, which the reader reports as undefined. The
  // whole array is read, changed in one place and written back, so the other parameters keep their
  // records.
  static void undefine(int r, int parameter) {
    ModelField val{"VARIABLE.VAL"};
    std::vector<int> v = pdGetIntArray(val, r);
    v[static_cast<std::size_t>(parameter - 1)] = -1;
    pdPutIntArray(val, r, v);
  }
};

TEST_F(ParameterSetupTest, ReferencesNumbersAndSensitivityModes) {
  const int c = modeltest::makeConstant("C", 3.0);
  // The mean refers to C's coordinate 0 (the whole variable): coordinate 1.
  const int n = makeDistribution("N", "Normal", "Mean-StD", {0.0, 2.0}, {"C", ""});
  // Parameter 1 is a reference and parameter 2 a plain number, both marked, so each mode shows
  // what it does with either sort of mark: mode 1 drops both, the other modes keep just the one on
  // the number.
  markForSensitivity(n, 1);
  markForSensitivity(n, 2);
  struct Case {
    int mode;
    std::vector<int> sens;
    bool warning;
  };
  // Mode 2: the mark on a reference is refused with a warning.
  const Case cases[] = {{1, {0, 0}, false}, {2, {0, 1}, true}, {3, {0, 1}, false}, {0, {0, 1}, false}};
  for (const Case& k : cases) {
    DACHIC("CAL PAR SENS", k.mode);
    // Without this the warning raised by mode 2 would still be found in the passes for modes 3 and
    // 0, which expect none.
    clearMessages();
    const Inputs in = read(n, 2);
    ASSERT_EQ(in.status, 0) << messages();
    EXPECT_EQ(in.refs, (std::vector<int>{c, 1, 0, 0}));
    // The reader does not follow the reference: the mean comes back as its own stored 0.0, not as
    // the 3.0 of C.
    EXPECT_EQ(in.values, (std::vector<double>{0.0, 2.0}));
    EXPECT_EQ(in.sens, k.sens) << k.mode;
    std::string name(12, ' ');
    int inseq = 0;
    int st = 0;
    // The parameter's name is taken from the registry instead of being spelled out here. It
    // arrives in a blank-padded string of 12 characters, hence the trim before it goes into the
    // expected text.
    DISNUM("INPSEQ", "Mean-StD", inseq, st);
    DISENM(inseq, 1, 1, name);
    const std::string warning = "Cannot perform requested sensitivity analysis for " +
                                std::string(trimBlanks(name)) + " of N because it is a random variable";
    EXPECT_EQ(flatMessages().find(warning) != std::string::npos, k.warning) << k.mode << " " << messages();
  }
}

TEST_F(ParameterSetupTest, UndefinedParametersAreAllReported) {
  modeltest::makeConstant("A", 1.0);
  const int f = makeFunctionVariable("F", "Fsum", {"", ""}, {1.0, 2.0});
  const int n = makeDistribution("N", "Normal", "Mean-StD", {0.0, 2.0});
  const int c = modeltest::makeConstant("K", 2.0);
  undefine(f, 1);
  undefine(f, 2);
  undefine(n, 2);
  undefine(c, 1);
  Inputs in = read(f, 2);
  EXPECT_EQ(in.status, 1);
  std::string m = flatMessages();
  EXPECT_NE(m.find("in F is undefined"), std::string::npos) << m;
  // The first and the last position differ only if the text occurs at least twice, so the reader
  // must have gone on after the first undefined parameter.
  EXPECT_NE(m.find("in F is undefined"), m.rfind("in F is undefined"));  // both parameters
  clearMessages();
  in = read(n, 2);
  EXPECT_EQ(in.status, 1);
  EXPECT_NE(flatMessages().find("of N is undefined"), std::string::npos) << messages();
  // The defined mean is still delivered although the call as a whole fails.
  EXPECT_EQ(in.values[0], 0.0);
  clearMessages();
  in = read(c, 1);
  EXPECT_EQ(in.status, 1);
  // For a constant the message names the variable itself instead of one of its parameters.
  EXPECT_NE(flatMessages().find("The variable: K is undefined"), std::string::npos) << messages();
}

TEST_F(ParameterSetupTest, TooLittleRoomIsRefused) {
  const int n = makeDistribution("N", "Normal", "Mean-StD", {0.0, 2.0});
  testsupport::MessageCapture capture;
  // Room for one parameter, while the normal has two.
  const Inputs in = read(n, 1);
  EXPECT_EQ(in.status, 1);
  EXPECT_EQ(in.values, (std::vector<double>{-7.0}));  // nothing written past the room
}

TEST_F(ParameterSetupTest, IncrementsInBatches) {
  ModelField keys{"PARINC.IKEYS"};
  ModelField inc{"PARINC.INCVAL"};
  // 2500 sensitivity increments, with differentiation increments between them.
  for (int k = 1; k <= 2600; ++k) {
    int r = -1;
    int ierr = 0;
    DSRECN(keys.tab(), r, ierr);
    ASSERT_EQ(ierr, 0);
    // Every 26th record (26, 52, ... 2600) is of the other kind: 100 differentiation increments
    // against 2500 for sensitivity.
    const bool sensitivity = k % 26 != 0;
    // The third key tells the kind, 1 for sensitivity and 2 for differentiation. The offset of
    // 10000 makes an exchange of the first two keys visible.
    const std::vector<int> ik = {k, k + 10000, sensitivity ? 1 : 2};
    pdPutInts(keys, r, ik);
    pdPutDbl(inc, r, 0.001 * k);
  }
  std::vector<int> k1(1000), k2(1000);
  std::vector<double> d(1000);
  bool restart = true;
  int n = -1;
  int status = -9;
  const int expectedN[] = {1000, 1000, 500};
  // Status 0 means that another call is needed, -1 that the pass has ended. The last batch still
  // carries 500 valid entries along with its -1, so a caller must use n before it stops.
  const int expectedStatus[] = {0, 0, -1};
  int delivered = 0;
  for (int call = 0; call < 3; ++call) {
    // The first call clears restart, and the later ones carry on from where the previous batch
    // ended, so the same flag has to be passed on unchanged.
    RDPINC("SENSITIVITY", restart, 1000, k1, k2, d, n, status);
    EXPECT_FALSE(restart);
    EXPECT_EQ(n, expectedN[call]);
    EXPECT_EQ(status, expectedStatus[call]);
    for (int i = 0; i < n; ++i) {
      ++delivered;
      // Integer division adds one for each record skipped so far: delivered 25 gives 25 + 0 = 25,
      // delivered 26 gives 26 + 1 = 27, and delivered 2500 gives 2500 + 99 = 2599.
      const int k = delivered + (delivered - 1) / 25;  // every 26th record is skipped
      ASSERT_EQ(k1[static_cast<std::size_t>(i)], k) << delivered;
      ASSERT_EQ(k2[static_cast<std::size_t>(i)], k + 10000);
      ASSERT_DOUBLE_EQ(d[static_cast<std::size_t>(i)], 0.001 * k);
    }
  }
  // Setting the flag again begins a new pass at the first record, so the first differentiation
  // increment found is k = 26.
  restart = true;
  RDPINC("DIFFERENTIATION", restart, 1000, k1, k2, d, n, status);
  EXPECT_EQ(n, 100);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(k1[0], 26);
}

TEST_F(ParameterSetupTest, NoIncrementsAtAll) {
  std::vector<int> k1(10), k2(10);
  std::vector<double> d(10);
  bool restart = true;
  int n = -1;
  int status = 0;
  // An empty store ends the pass at once: count 0, status -1, and restart cleared just as after a
  // filled batch.
  RDPINC("SENSITIVITY", restart, 10, k1, k2, d, n, status);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(status, -1);
  EXPECT_FALSE(restart);
}

TEST_F(ParameterSetupTest, ParameterStudySettings) {
  const int n = makeDistribution("N", "Normal", "Mean-StD", {0.0, 2.0});
  ParameterStudy study;
  int count = 0;
  std::vector<double> values(10, -1.0);
  int status = -1;
  DACHIC("CAL PAR STUD", 0);
  GTPSTD("PARAMETER", study, count, values, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(study.REC, 0);
  EXPECT_EQ(study.PARNUM, 0);
  EXPECT_EQ(study.NVAL, 0);
  // For "VALUES" count works both ways: the room on entry, the number of values delivered on
  // return. With the study switched off, 5 goes in and 0 comes out.
  count = 5;
  GTPSTD("VALUES", study, count, values, status);
  EXPECT_EQ(count, 0);

  DACHIC("CAL PAR STUD", 1);
  DACHIC("PST TYP ACT", 2);
  DACHTC("PST VAR NAME", "N");
  DACHIC("PST PAR NUM", 2);
  DACHIC("PST NUM VAL", 12);
  std::vector<double> stored;
  for (int k = 1; k <= 12; ++k) stored.push_back(0.5 * k);
  DAPUDA("PARAMETER STUDY", stored, 1, status);
  ASSERT_EQ(status, 0);
  GTPSTD("TYPE", study, count, values, status);
  EXPECT_EQ(study.TYPE, 2);
  GTPSTD("PARAMETER", study, count, values, status);
  EXPECT_EQ(study.VARNAME, "N");
  EXPECT_EQ(study.REC, n);
  EXPECT_EQ(study.PARNUM, 2);
  EXPECT_FALSE(study.PARNAME.empty());
  EXPECT_EQ(study.NVAL, 12);
  clearMessages();
  // Room for 10 of the 12 stored values: the first 10 are delivered and the other 2 are counted in
  // the message.
  count = 10;
  GTPSTD("VALUES", study, count, values, status);
  EXPECT_EQ(count, 10);
  EXPECT_EQ(values, std::vector<double>(stored.begin(), stored.begin() + 10));
  EXPECT_NE(flatMessages().find("Not all parameter study values are used. 2 values have been skipped."),
            std::string::npos)
      << messages();
  // A parameter number below 1 counts as 1 with a blank parameter name.
  DACHIC("PST PAR NUM", 0);
  GTPSTD("PARAMETER", study, count, values, status);
  EXPECT_EQ(study.PARNUM, 1);
  EXPECT_TRUE(study.PARNAME.empty());
}

// The stored array has four leading entries (the first two select kind and weighting, then come
// the probability and fractile counts), followed by bounds and weights of the probability strata,
// then those of the fractile strata. With counts 3 and 2 the fractile bounds start at index 4 + 3
// + 3 = 10, where 10 and 20 stand.
TEST_F(ParameterSetupTest, Strata) {
  const int n = makeDistribution("N", "Normal", "Mean-StD", {0.0, 2.0});
  ModelField strata{"VARIABLE.STRATA"};
  // Probability strata (3, unweighted) and fractile strata (2, weighted).
  const std::vector<double> a = {1, 1, 3, 2, 0.1, 0.5, 0.9, 7, 8, 9, 10, 20, 0.4, 0.6};
  pdPutDblArray(strata, n, a);
  std::vector<double> bounds(5, -1.0), weights(5, -1.0);
  int kind = -1, count = -1, status = -1;
  GTSTRA("NSTRATA", n, kind, count, bounds, weights, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(weights, std::vector<double>(5, -1.0));  // left as they were
  GTSTRA("STRATA", n, kind, count, bounds, weights, status);
  EXPECT_EQ(kind, 1);
  EXPECT_EQ(std::vector<double>(bounds.begin(), bounds.begin() + 3), (std::vector<double>{0.1, 0.5, 0.9}));
  // Unweighted strata do not return the stored 7, 8, 9 but 0 for the first and 1 for the others.
  EXPECT_EQ(std::vector<double>(weights.begin(), weights.begin() + 3), (std::vector<double>{0.0, 1.0, 1.0}));
  std::vector<double> fa = a;
  fa[0] = 2;
  fa[1] = 2;
  pdPutDblArray(strata, n, fa);
  GTSTRA("STRATA", n, kind, count, bounds, weights, status);
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(std::vector<double>(bounds.begin(), bounds.begin() + 2), (std::vector<double>{10, 20}));
  EXPECT_EQ(std::vector<double>(weights.begin(), weights.begin() + 2), (std::vector<double>{0.4, 0.6}));
  // Room for fewer strata than stored: refused, nothing written.
  std::vector<double> small(1, -1.0);
  // The fractile strata are still selected here, so two are stored against room for one.
  GTSTRA("STRATA", n, kind, count, small, small, status);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(small[0], -1.0);
  // A stored count that runs past the array is refused, never read beyond it.
  pdPutDblArray(strata, n, std::vector<double>{1, 1, 50, 0, 0.5});
  GTSTRA("STRATA", n, kind, count, bounds, weights, status);
  EXPECT_EQ(status, -1);
}

TEST_F(ParameterSetupTest, ValuesAtTheContextsZPoint) {
  // Context 2's Z values start at position 3 of the Z vector; variable 1's
  // coordinate 1 is Z value 2 of the context, its dimension 2.
  int z = 0;
  ASSERT_TRUE(RVEC(6, z, "TEST 5"));
  // Position p of the Z vector, counted from 1, holds 9 + p, so a value read back tells which
  // position it came from.
  for (int k = 0; k < 6; ++k) RW(z + k) = 10.0 + k;
  Anptrb().PZVECT = z;
  int pz = 0;
  ASSERT_TRUE(IVEC(4, pz, "TEST 6"));
  IW(pz) = 0;
  IW(pz + 1) = 1;
  // Second pair of the table, for context 2: its second word is the start position 3.
  IW(pz + 2) = 4;
  IW(pz + 3) = 3;
  Anptrb().PZSPAC = pz;
  int pd = 0;
  // One descriptor is 39 words. They are zeroed first so that only the dimension and the Z index
  // set below carry a value.
  ASSERT_TRUE(IVEC(39, pd, "TEST 7"));
  for (int k = 0; k < 39; ++k) IW(pd + k) = 0;
  // VDW finds the descriptor through this pointer, so it has to be set before the two words are
  // written.
  Anptrb().PVARDE = pd;
  Anptrb().NVAR = 1;
  VDW(1, VARDSC::DIM) = 2;
  VDW(1, VARDSC::ZIX) = 2;
  std::vector<double> x(2, 0.0);
  GTVPCT(2, 0, 1, 1, x);
  EXPECT_EQ(x[0], 13.0);  // Z vector position 3 + 2 - 1 = 4
  // Coordinate 0 asks for the whole variable: dimension 2 gives positions 4 and 5, which hold 13
  // and 14.
  GTVPCT(2, 0, 1, 0, x);
  EXPECT_EQ(x, (std::vector<double>{13.0, 14.0}));
}

}  // namespace
}  // namespace kestra::parameter_setup_tests
