// The model database: the one directory of a database file that holds a
// model, its creation with the schema and the program's identification, and
// the check of an old one before it is used.
#pragma once

namespace kestra {

// Data-structure version of the model database written by this program.
inline constexpr int kModelDataVersion = 4;

// Makes directory IDDIR of the database file on DBUNI ready for use: creates
// it with every table (dictionary, dynamic arrays, administration, settings,
// model schema) when it is not defined, else opens it and accepts it only
// when its administration record names this program with data-structure
// version 4. IERR 0 when ready (the directory is then current), -1 when
// refused or failed.
void PDOPDB(int IDDIR, int DBUNI, int& IERR);

}  // namespace kestra
