// Named constants of the paged database: operation codes, page codes, file
// and directory status codes, field kinds and the fixed layout parameters of
// the database file. Callers obtain them by name through DSCONST or use the
// C++ names below; both give the same numbers, which are stored in files and
// passed between modules.
#pragma once

#include <cstdint>
#include <string_view>

namespace kestra {

// Addresses and record operations.
inline constexpr int JNONE = -2;
inline constexpr int JNOADR = -1;
inline constexpr int JPUT = 1;
inline constexpr int JGET = 2;
inline constexpr int JINS = 3;
inline constexpr int JREM = 4;
inline constexpr int JAPP = 6;
inline constexpr int JIARR = 1;
inline constexpr int JRARR = 2;
inline constexpr int JDARR = 3;
inline constexpr int JALLNX = 11;
inline constexpr int JALLPV = 12;
inline constexpr int JINIT = 21;
inline constexpr int JAPPL = 22;
inline constexpr int JSTOFF = 31;
inline constexpr int JSTON = 32;
inline constexpr int JSTONL = 33;
inline constexpr int JSTONR = 34;
inline constexpr int JFORWD = 35;
inline constexpr int JREVER = 36;
// Page codes of DSPAGE.
inline constexpr int JPF = 41;
inline constexpr int JPRT = 42;
inline constexpr int JPRDT = 43;
inline constexpr int JPDT = 44;
inline constexpr int JPT = 45;
// Numbering modes of tables and fields.
inline constexpr int JCOMON = 51;
inline constexpr int JPARAM = 52;
// File and directory status.
inline constexpr int JNEW = 53;
inline constexpr int JOLD = 54;
inline constexpr int JNEWRW = 55;
inline constexpr int JOLDRW = 56;
inline constexpr int JOLDR = 57;
inline constexpr int JSCR = 58;
// Parameter codes.
inline constexpr int JICHCK = 61;
inline constexpr int JIEUNI = 62;
inline constexpr int JIDUNI = 63;
inline constexpr int JFALMD = 64;
inline constexpr int JFIOMD = 65;
inline constexpr int JFSWMD = 66;
inline constexpr int JFIODP = 67;
inline constexpr int JFSWDP = 68;
// Field kinds.
inline constexpr int JIVAR = 101;
inline constexpr int JIARF = 102;
inline constexpr int JIARV = 103;
inline constexpr int JIARD = 104;
inline constexpr int JIKEY = 105;
inline constexpr int JIAKY = 106;
inline constexpr int JIAK2 = 107;
inline constexpr int JAVAR = 108;
inline constexpr int JAARF = 109;
inline constexpr int JAARV = 110;
inline constexpr int JAARD = 111;
inline constexpr int JAKEY = 112;
inline constexpr int JAAKY = 113;
inline constexpr int JAAK2 = 114;
inline constexpr int JRVAR = 115;
inline constexpr int JRARF = 116;
inline constexpr int JRARV = 117;
inline constexpr int JRARD = 118;
inline constexpr int JDVAR = 119;
inline constexpr int JDARF = 120;
inline constexpr int JDARV = 121;
inline constexpr int JDARD = 122;
inline constexpr int JCVAF = 123;
inline constexpr int JCVAV = 124;
inline constexpr int JCAFF = 125;
inline constexpr int JCAVF = 126;
inline constexpr int JCKEY = 127;
inline constexpr int JCARD = 128;
inline constexpr int JMXINT = 2147483647;

// Fixed parameters of the database layer and of its file.
inline constexpr int JDSVNO = 941101;   // version written into new files
inline constexpr int JCODEW = -13579;   // code word of a database file
inline constexpr int JOLDEST = 870122;  // files of this version or older need conversion
inline constexpr int JNBYIN = 4;
inline constexpr int JNBYRE = 4;
inline constexpr int JNBYDP = 8;
inline constexpr int JNALLO = 2;
inline constexpr int JNGBTS = 3;
inline constexpr int JLNPAG = 4096;
inline constexpr int JMXCKY = 80;
inline constexpr int WDBCT = 28;  // words of the file header
inline constexpr int WDBDR = 23;  // words of a directory-table entry
inline constexpr int WCBCT = 48;  // words of the page area's control table proper
inline constexpr int WDDCT = 30;  // words of a directory control table
inline constexpr int WWTAB = 29;  // words of a table entry
inline constexpr int WWFLD = 31;  // words of a field entry
inline constexpr int WWRCA = 10;  // words of a record-access entry
inline constexpr int WWHED = 5;   // words of a record header
inline constexpr int WWTAL = 1;   // words of a record trailer
// Capacity of the page area in words (16384 frames). The array is static and
// zero, so only the frames a run has used take memory: the page area grows
// with the pages a file brings in, up to the SIZIA a run chooses.
inline constexpr int kMaxSizia = 1 << 26;
// SIZIA <= 0 selects this page area: 4096 frames (64 MiB of pages), enough
// to keep a database of about a million records in memory.
inline constexpr int kDefaultSizia = 1 << 24;
inline constexpr int kMaxMsdir = 268435456;  // 2**(8*JNBYIN-JNGBTS-1)
// Marks an absent page or file page; every sum with an offset below 4096 stays negative.
inline constexpr std::int32_t JABSENT = -2147483647;

// The value of the named constant NAME (six characters, blank-padded); 0 when unknown.
void DSCONST(std::string_view name, int& value);

}  // namespace kestra
