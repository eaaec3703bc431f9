// The model database: creation with every table and the administration
// record, acceptance of an old one, and the refusal of a file made by another
// program or with another data-structure version, or without a readable
// dictionary.
#include "model/model_database.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "database/records/administration.hpp"
#include "database/paged_file/directories.hpp"
#include "database/records/dictionary.hpp"
#include "database/records/dynamic_arrays.hpp"
#include "database/records/tables.hpp"
#include "model/schema.hpp"
#include "model_store/field_handles.hpp"
#include "testsupport/model/model_support.hpp"

namespace kestra {
namespace {

// Creates, stamps and reopens model databases, partly through newModel and openModel and partly by
// building directory 1 by hand with the lower-level calls. The two helpers make the states
// newModel does not give: foreignDatabase leaves a closed file for a later openModel, while
// ownTableFirst leaves its database open so that the test can query the dictionary at once. Both
// go from file to directory to dictionary definitions and then save the dictionary. A refusal
// shows as -1 from openModel, and tests that search the messages afterwards clear them first, so
// that earlier output cannot match.
class ModelDatabaseTest : public modeltest::ModelTest {
 protected:
  // A directory 1 made as another program would make it: dictionary,
  // dynamic arrays and administration record only.
  void foreignDatabase(const std::string& app, const std::string& version, int dbv,
                       const std::string& title) {
    int mxdir = 10;
    int ierr = 0;
    DSDBFO(modeltest::kUnit, JNEW, path("model.mod"), mxdir, ierr);
    // A failed ASSERT here leaves only this helper, not the calling test, which then goes on to
    // its own checks.
    ASSERT_EQ(ierr, 0);
    std::string t = title;
    int mxtab = 20;
    int mxfld = 40;
    int msdir = 0;
    DSDIRO(modeltest::kUnit, 1, JNEWRW, 0, JCOMON, t, mxtab, mxfld, msdir, ierr);
    ASSERT_EQ(ierr, 0);
    DSIDDEF(ierr);
    dedydf(ierr);
    DSADMDEF(ierr);
    // DSIDSAV takes no unit or directory argument, so directory 1 is set just before it.
    DSDIRSET(modeltest::kUnit, 1, ierr);
    DSIDSAV(ierr);
    // DSADMRW also returns these values when called with JGET, so it needs variables it can write
    // to; the const parameters are copied for that.
    std::string apn = app;
    std::string apv = version;
    std::string ttl = title;
    DSADMRW(JINIT, apn, apv, dbv, ttl, ierr);
    ASSERT_EQ(ierr, 0);
    // Closing here makes the later openModel read the stamp back from the file.
    closeModel();
  }
  // A new directory 1 in FILE whose dictionary holds TABLE with one integer
  // field TABLE.OWN before the schema adds its own tables (PDSCHM's status
  // in IERR).
  void ownTableFirst(std::string_view file, const std::string& table, int& ierr) {
    int mxdir = 10;
    ierr = 0;
    DSDBFO(modeltest::kUnit, JNEW, path(file), mxdir, ierr);
    std::string t = "partial";
    int mxtab = 96;
    int mxfld = 288;
    int msdir = 0;
    DSDIRO(modeltest::kUnit, 1, JNEWRW, 0, JCOMON, t, mxtab, mxfld, msdir, ierr);
    DSIDDEF(ierr);
    dedydf(ierr);
    int idtab = 0;
    DSTAB(idtab, table, JINIT, "Own table");
    int idfld = 0;
    int iktab = JNONE;
    DSFLD(idfld, table + ".OWN", JIVAR, iktab, JNONE, JNONE, JNONE, "Own field");
    // The dictionary is saved with the own table already in it, so PDSCHM meets that table as a
    // listed one. The second save covers what PDSCHM added.
    DSDIRSET(modeltest::kUnit, 1, ierr);
    DSIDSAV(ierr);
    ASSERT_EQ(ierr, 0);
    PDSCHM(ierr);
    DSIDSAV(ierr);
  }
};

TEST_F(ModelDatabaseTest, NewDatabaseHoldsEveryTableInOrderAndTheProgramsStamp) {
  newModel();
  const std::vector<std::string> expected = {"VALUE",    "VARIABLE", "CORREL",  "STEPUPD",  "SUBLIB",
                                             "FUNCTION", "SYMFUNC",  "INTFUNC", "RSUFUNC",  "EVENT",
                                             "STARTPNT", "STPNTVAR", "SEARVAR", "FUNCOPT",  "PARINC",
                                             "RESULT",   "HIS",      "RES-ID",  "COORDNAM", "WRIPRO"};
  // Starting from 0 requires the first table number to be at least 1. Only growth is checked, so
  // tables defined outside this list may take numbers in between.
  int last = 0;
  for (const std::string& name : expected) {
    int idtab = 0;
    int idfld = 0;
    int kind = 0;
    int ierr = 0;
    DSFLDID(name, idtab, idfld, kind, ierr);
    ASSERT_EQ(ierr, 0) << name;
    EXPECT_GT(idtab, last) << name;  // defined in this order
    last = idtab;
  }
  // These tables are not among the expected model tables above; they only have to be found,
  // whatever their order.
  for (const char* t : {"ID", "ADM", "DIC", "DRC", "DDC", "DCC", "DIA", "DRA", "DDA", "DCA"}) {
    int idtab = 0;
    int idfld = 0;
    int kind = 0;
    int ierr = 0;
    DSFLDID(t, idtab, idfld, kind, ierr);
    EXPECT_EQ(ierr, 0) << t;
  }
  // Every field of the schema is listed with its kind.
  int fields = 0;
  for (const SchemaTable& t : modelSchema())
    for (const SchemaField& f : t.fields) {
      int idtab = 0;
      int idfld = 0;
      int kind = 0;
      int ierr = 0;
      DSFLDID(f.name, idtab, idfld, kind, ierr);
      ASSERT_EQ(ierr, 0) << f.name;
      ++fields;
    }
  // Twenty terms, as many as there are names in the expected list, 154 fields in all. Adding a
  // field to the schema or removing one must change this sum.
  EXPECT_EQ(fields, 7 + 27 + 5 + 1 + 6 + 12 + 12 + 15 + 19 + 11 + 5 + 3 + 4 + 6 + 2 + 12 + 1 + 2 + 3 + 1);
  std::string apn;
  std::string apv;
  int dbv = 0;
  std::string ttl;
  int ierr = 0;
  DSADMRW(JGET, apn, apv, dbv, ttl, ierr);
  ASSERT_EQ(ierr, 0);
  // The refusal tests below expect the same program version and data version in their message
  // texts, so a change of either has to be made there too.
  EXPECT_EQ(apn, "KESTRA");
  EXPECT_EQ(apv, "5.1-01");
  EXPECT_EQ(dbv, 4);
  EXPECT_EQ(ttl, "Input data and results data for KESTRA");
}

TEST_F(ModelDatabaseTest, SchemaFieldsHaveTheirLengths) {
  newModel();
  struct Case {
    const char* name;
    int kind;
    int length;
  };
  // The sample covers fixed-length texts, text keys, integer and double arrays and integer keys;
  // HIS.TXT, of kind JCVAV, carries length 0.
  for (const Case& c :
       {Case{"VARIABLE.NAME", JCVAF, 12}, Case{"COORDNAM.TEXT", JCVAF, 25}, Case{"COORDNAM.CKEY", JCKEY, 25},
        Case{"SEARVAR.SPEC", JIARF, 4}, Case{"SEARVAR.DBL", JDARF, 4}, Case{"STEPUPD.SUP", JIARF, 4},
        Case{"RES-ID.IKEYS", JIAKY, 7}, Case{"COORDNAM.IKEYS", JIAKY, 4}, Case{"PARINC.IKEYS", JIAKY, 3},
        Case{"HIS.TXT", JCVAV, 0}}) {
    // Without this flag a misspelt or removed field would match nothing, and the case would pass
    // without a single comparison.
    bool found = false;
    for (const SchemaTable& t : modelSchema())
      for (const SchemaField& f : t.fields)
        if (f.name == c.name) {
          found = true;
          EXPECT_EQ(f.kind, c.kind) << c.name;
          EXPECT_EQ(f.length, c.length) << c.name;
        }
    EXPECT_TRUE(found) << c.name;
  }
}

TEST_F(ModelDatabaseTest, OldDatabaseOfThisProgramIsAccepted) {
  newModel();
  closeModel();
  EXPECT_EQ(openModel(), 0) << messages();
}

TEST_F(ModelDatabaseTest, OlderProgramVersionWithSameDataVersionIsAccepted) {
  // Only the program version differs from the current stamp. The helper defines none of the
  // model's own tables either, so their absence must not cause a refusal.
  foreignDatabase("KESTRA", "4.0-01", 4, "An older model");
  EXPECT_EQ(openModel(), 0) << messages();
}

TEST_F(ModelDatabaseTest, AnotherApplicationIsRefusedWithTheFullMessage) {
  // The data version equals the required 4, which leaves the application name as the deciding
  // difference.
  foreignDatabase("ORKAN", "2.3-07", 4, "Some other data");
  clearMessages();
  EXPECT_EQ(openModel(), -1);
  const std::string m = messages();
  // Each text is searched from the start of the messages, so presence is checked but not order.
  for (const char* line :
       {"WARNING: Cannot use this database.", "This version of KESTRA : 5.1-01 requires",
        "KESTRA database version: 4", "Database was created by: ORKAN", "Program version        : 2.3-07",
        "Database version       : 4", "Database title         : Some other data"})
    EXPECT_NE(m.find(line), std::string::npos) << line << "\n" << m;
}

TEST_F(ModelDatabaseTest, AnotherDataStructureVersionIsRefused) {
  // The program version differs as well, but the 4.0-01 case above shows that this alone is
  // accepted; data version 3 against 4 decides.
  foreignDatabase("KESTRA", "5.0-01", 3, "Old structure");
  clearMessages();
  EXPECT_EQ(openModel(), -1);
  const std::string m = messages();
  EXPECT_NE(m.find("KESTRA database version: 4"), std::string::npos) << m;
  EXPECT_NE(m.find("Database version       : 3"), std::string::npos) << m;
}

TEST_F(ModelDatabaseTest, ApplicationNameIsComparedWhole) {
  // Both versions match and the name begins with KESTRA, so a comparison of the first six
  // characters alone would accept this file.
  foreignDatabase("KESTRA2", "5.1-01", 4, "Lookalike");
  EXPECT_EQ(openModel(), -1);
}

TEST_F(ModelDatabaseTest, DirectoryWithoutDictionaryIsNotReadable) {
  int mxdir = 10;
  int ierr = 0;
  DSDBFO(modeltest::kUnit, JNEW, path("model.mod"), mxdir, ierr);
  ASSERT_EQ(ierr, 0);
  std::string t = "bare";
  int mxtab = 10;
  int mxfld = 10;
  int msdir = 0;
  DSDIRO(modeltest::kUnit, 1, JNEWRW, 0, JCOMON, t, mxtab, mxfld, msdir, ierr);
  ASSERT_EQ(ierr, 0);
  int idtab = 0;
  // Unlike in foreignDatabase, the dictionary definitions and the administration record are left
  // out. The directory holds a table, yet nothing describes it.
  DSTAB(idtab, "SOMETHING", JINIT, "A table");
  closeModel();
  clearMessages();
  EXPECT_EQ(openModel(), -1);
  EXPECT_NE(messages().find("Internal data structure is not readable."), std::string::npos) << messages();
  EXPECT_NE(messages().find("Cannot use this database"), std::string::npos);
}

TEST_F(ModelDatabaseTest, SchemaSkipsTablesTheDictionaryLists) {
  int ierr = 0;
  ownTableFirst("model.mod", "VARIABLE", ierr);
  EXPECT_EQ(ierr, 0);
  int kind = 0;
  int tab = 0;
  int fld = 0;
  // VARIABLE.OWN still exists and VARIABLE.CKEY does not, so a listed table is skipped whole
  // instead of being completed field by field. WRIPRO, the last of the expected tables, shows that
  // the schema went on to its end after the skip.
  DSFLDID("VARIABLE.OWN", tab, fld, kind, ierr);
  EXPECT_EQ(ierr, 0);
  DSFLDID("VARIABLE.CKEY", tab, fld, kind, ierr);
  EXPECT_NE(ierr, 0);
  DSFLDID("WRIPRO.RECORD", tab, fld, kind, ierr);
  EXPECT_EQ(ierr, 0);
}

// A field's handles are kept for the database they were found in: another
// database opened (a new generation) has them looked up again, here where its
// dictionary holds the table under another number.
TEST_F(ModelDatabaseTest, FieldHandlesAreFoundAgainInTheNextDatabase) {
  newModel();
  ModelField ckey{"VARIABLE.CKEY"};
  const int firstTab = ckey.tab();
  const int firstFld = ckey.fld();
  // A handle of -1 means not found; two failed lookups would otherwise compare equal further down.
  ASSERT_NE(firstTab, -1);
  closeModel();
  int ierr = 0;
  // FILLER and its field are defined before the schema's tables, which moves VARIABLE and its
  // fields to other numbers than in the first database.
  ownTableFirst("other.mod", "FILLER", ierr);
  ASSERT_EQ(ierr, 0);
  // Found first in this database.
  ModelField here{"VARIABLE.CKEY"};
  // The numbers must differ, or a kept handle could not be told from a fresh one.
  ASSERT_NE(here.tab(), firstTab);
  ASSERT_NE(here.fld(), firstFld);
  // ownTableFirst opened the file through the lower-level calls without starting a new generation,
  // so ckey still returns its kept numbers. Only pdNewHandleGeneration makes the next tab() and
  // fld() look them up again.
  EXPECT_EQ(ckey.tab(), firstTab);
  pdNewHandleGeneration();
  EXPECT_EQ(ckey.tab(), here.tab());
  EXPECT_EQ(ckey.fld(), here.fld());
}

}  // namespace
}  // namespace kestra
