// Dates and times of the utility module: today's date and the time of day as
// texts, CPU and elapsed time counters in hundredths of a second, the
// conversion between numeric and month-name dates, and a small date
// calculator (form, long and short forms, day numbers and their differences).
//
// Date forms: YYYYMMDD and YYMMDD (numeric), DD-MMM-YYYY and DD-MMM-YY
// (month name, upper-case three-letter abbreviation). Out texts are
// fixed-width fields: the routine keeps the caller's size of the string and
// never writes beyond it.
#pragma once

#include <string>
#include <string_view>

namespace kestra {

// Today as DD-MMM-YYYY; the text is blanked first and stays blank when it
// holds fewer than 11 characters.
void UTDATE(std::string& text);
// Today as YYYYMMDD, cut or blank-padded to the text.
void UTDATE8(std::string& text);
// The time of day as hh:mm:ss followed by blanks (cut to a shorter text).
void UTTIME(std::string& text);

// Replaces counter by the process's CPU time in hundredths of a second minus
// the counter's value: called with 0 it gives the CPU time so far, called
// again with that result the CPU time used since.
void UTCPUTIM(int& counter);
// The same with elapsed time since the first call of the run, in whole
// seconds (100 units).
void UTWALLTIM(int& counter);

// Converts YYMMDD to DD-MMM-YY, YYYYMMDD to DD-MMM-YYYY and back, chosen by
// the length of from's first word. Only the characters of the result are
// written; a length that is none of 6, 8, 9, 11, a "to" text too short for
// the result or a numeric month outside 01 to 12 leaves "to" unchanged.
void UTDATCNV(std::string_view from, std::string& to);

// The date calculator. operation (either case): "FORMAT" (2 for DD-MMM-YYYY,
// 1 for YYYYMMDD), "LONG" (date1 into date2 as DD-MMM-YYYY), "SHORT" (date1
// into date2 as YYYYMMDD), "DIF" (day number of date1 minus that of date2),
// "JULIAN" (day number of date1). result is -1 for a bad date, a bad
// operation or a date2 too short for the answer.
void UTDATOP(std::string_view operation, std::string_view date1, std::string& date2, int& result);

}  // namespace kestra
