// Error messages of the paged database and its fatal stop. Every failure of
// the layer is reported here under a negative error number with the raising
// routine's name and up to twelve integer values; information and
// description errors return to the caller; programming and internal errors
// and too small a page area dump the page area, and these and a damaged
// file close the database files without a save (each keeps its last
// completed save) and stop the program.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace kestra {

// The error numbers of the messages below (the message table in errors.cpp
// gives their texts and classes).
enum DsError : int {
  kDsInternal = -2,              // an inconsistency that should not occur (internal)
  kDsAddressing = -3,            // a word outside the page area: reached only through stored data
  kDsAllocationUnit = -4,        // JNALLO does not suit the word sizes (internal)
  kDsPageFraction = -6,          // JLNPAG not divisible by JLNFRC (internal)
  kDsDamagedFile = -8,           // stored data that cannot be right: the file is damaged
  kDsNoSpace = -9,               // a record does not fit into the directory's data space
  kDsNoFreePages = -10,          // too few contiguous free frames in the page area
  kDsOpenFailed = -11,           // the database file cannot be opened (or is in use)
  kDsExtendFailed = -12,         // disc space for the file cannot be had
  kDsReadFailed = -13,           // a read of the file failed
  kDsWriteFailed = -14,          // a write of the file failed
  kDsCloseFailed = -15,          // closing the file failed
  kDsNotADatabase = -16,         // the file is not a database file
  kDsConvertFile = -17,          // the file has another version
  kDsFileParameters = -18,       // the file's word sizes or page length differ
  kDsNotClosed = -19,            // the file was not closed properly last time
  kDsUnfinishedSave = -20,       // the file was left in the middle of a save
  kDsIntegerBytes = -21,         // bytes per integer differ
  kDsRealBytes = -22,            // bytes per real differ
  kDsDoubleBytes = -23,          // bytes per double differ
  kDsMcdirNotPositive = -24,     // MCDIR below 1
  kDsMcdirTooLarge = -25,        // MCDIR too large for the page area
  kDsMxdirNotPositive = -26,     // MXDIR below 1
  kDsBadStatus = -27,            // an unknown xxSTAT code
  kDsUnitNotPositive = -28,      // DBUNI below 1
  kDsUnitInUse = -29,            // DBUNI already in use
  kDsBadParam = -30,             // an unknown PARAM code
  kDsTableRange = -31,           // IDTAB out of range (description)
  kDsTableDefined = -32,         // IDTAB already defined
  kDsTableUndefined = -33,       // IDTAB undefined (description)
  kDsBadInist = -34,             // an unknown INIST
  kDsTableChanged = -35,         // a table description differs from the stored one
  kDsTableOutOfRange = -36,      // IDTAB out of range
  kDsTableNotDefined = -37,      // IDTAB undefined
  kDsBadSort = -38,              // an unknown JSORT
  kDsMsdirTooLarge = -39,        // MSDIR too large for an address
  kDsNotAvailable = -40,         // a record's page cannot be brought in
  kDsFieldOutOfRange = -41,      // IDFLD out of range
  kDsFieldNotDefined = -42,      // IDFLD undefined
  kDsNoTableYet = -44,           // DSFLD before DSTAB
  kDsBadFieldKind = -45,         // an unknown KDFLD
  kDsBlockTooSmall = -46,        // LBLCK below 2 for a key or dynamic field
  kDsIndexTableGiven = -47,      // IKTAB given for a field without an index
  kDsBlockGiven = -48,           // LBLCK given for a field without an index
  kDsArrayTooShort = -49,        // LAFLD below 1 for a fixed array
  kDsArrayGiven = -50,           // LAFLD given for a field that is no fixed array
  kDsKeyTextRange = -51,         // LSFLD out of range for a character key
  kDsTextTooShort = -52,         // LSFLD below 1 for a fixed text
  kDsTextGiven = -53,            // LSFLD given for a field that is no fixed text
  kDsFieldChanged = -54,         // a field description differs from the stored one
  kDsFieldRange = -55,           // IDFLD out of range (description)
  kDsFieldDefined = -56,         // IDFLD already defined
  kDsFieldUndefined = -57,       // IDFLD undefined (description)
  kDsVariableNotLast = -59,      // a variable-length field is not the table's last
  kDsDescriptionErrors = -60,    // description errors found: the directory is closed
  kDsDirectoryDefined = -61,     // the directory is already defined on the file
  kDsDirectoryRange = -62,       // IDDIR out of range
  kDsDirectoryUndefined = -63,   // the directory is not defined on the file
  kDsDirectoryCreate = -64,      // the directory cannot be created
  kDsNoDirectory = -65,          // no directory to process on the file
  kDsDirectoryOpen = -66,        // the directory is already open
  kDsDirectoryNotOpen = -67,     // the directory is not open
  kDsReadOnly = -68,             // the directory is open for reading only
  kDsNoCopy = -69,               // directory copying is not implemented
  kDsNoCurrent = -71,            // no current directory
  kDsAddressRange = -72,         // IAREC out of range
  kDsDeletedRecord = -74,        // the record was deleted
  kDsNoRecord = -75,             // no record at this address
  kDsWrongTable = -76,           // the record belongs to another table
  kDsUseDSRECV = -81,            // a variable-length table given to DSRECN
  kDsUseDSRECN = -82,            // a fixed-length table given to DSRECV
  kDsNotVariable = -83,          // the field is not of variable length
  kDsFieldNotInTable = -84,      // the field does not belong to the table
  kDsBadSize = -85,              // a size in ASZFLD is illegal
  kDsBadCount = -86,             // NVFLD is wrong
  kDsRepeatedField = -87,        // a field repeated in AIDFLD
  kDsBadDirection = -89,         // an unknown JDIRCT
  kDsBadSign = -90,              // an illegal JKSIGN
  kDsPositionRange = -91,        // IXKEY out of range
  kDsNotKey = -92,               // the field is not a key
  kDsNotIntegerKey = -93,        // the field is not an integer key
  kDsNotCharacterKey = -94,      // the field is not a character key
  kDsNotArrayKey = -95,          // the field is not an integer-array key
  kDsKeyTextShort = -96,         // the search text is shorter than the key
  kDsKeyArrayShort = -97,        // the search array is shorter than the key
  kDsNotSorted = -98,            // the key has no usable index
  kDsIllegalCall = -101,         // the call is illegal here
  kDsBadCode = -102,             // an unknown JXXX code of an entry point
  kDsWrongArgumentKind = -103,   // an argument of the wrong kind for the field
  kDsArrayLength = -104,         // an array length out of range
  kDsEntryRange = -105,          // an entry number out of range
  kDsTextLength = -106,          // a text length out of range
  kDsKindNotImplemented = -110,  // the field kind is not implemented
  kDsMxdirTooLarge = -111,       // MXDIR too large
  kDsSiziaTooSmall = -112,       // SIZIA too small
  kDsPageAreaFull = -113,        // the page area has no frames left for a page the work needs
};

// Composes and issues the message of error IERR raised by routine NAME.
// Returns for the information and description classes; never returns for
// the programming and internal classes.
void DSERRMSG(int IERR, std::string_view NAME, std::span<const int> IVALS, std::string_view TEXT = "");

// Fills the first N "$" runs of the message buffer with IVALS.
void DSERFL(int N, std::span<const int> IVALS);

// Writes the text of input/output status ISTAT into LINE from column 19.
void DSERIO(int ISTAT, std::string& LINE);

// Writes the lines as messages; a fatal message then closes the database
// files without saving their directories (every file goes back to its last
// completed save through its journal) and stops the program with exit
// code 1.
void DSERRO(bool FATAL, int NLINES, std::span<const std::string> LINES);

// Writes the walkback block.
void DSERWB();

// The class of an error number: 1 information, 2 table description, 3 field
// description, 4 programming error, 5 internal error, 6 damaged file, 7 page
// area too small (a resource the caller chose). Classes 4 to 7 stop.
int dsErrorClass(int IERR);

}  // namespace kestra
