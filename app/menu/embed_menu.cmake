# cmake -DINPUT=<menu description> -DOUTPUT=<C++ source> [-DSYMBOL=<name>] -P embed_menu.cmake
#
# Writes the description's bytes as a C++ table, <name>Bytes and
# <name>ByteCount (kAppMenu unless SYMBOL names another: the help text file
# is compiled in the same way). Bytes rather than a string
# literal: the text needs no escaping, and any byte of a description (quotes,
# backslashes, characters above 127) reaches the reader unchanged.
if(NOT SYMBOL)
  set(SYMBOL kAppMenu)
endif()
get_filename_component(_source "${INPUT}" NAME)
file(READ "${INPUT}" _hex HEX)
string(LENGTH "${_hex}" _digits)
math(EXPR _size "${_digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _bytes "${_hex}")
# One row of 32 bytes per line keeps the source readable by tools.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){32})" "\\1\n" _bytes "${_bytes}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${_source} by embed_menu.cmake; edit that file, not this one.
#include <cstddef>

namespace kestra {

extern const unsigned char ${SYMBOL}Bytes[];
extern const std::size_t ${SYMBOL}ByteCount;

const unsigned char ${SYMBOL}Bytes[] = {
${_bytes}0x00};
const std::size_t ${SYMBOL}ByteCount = ${_size};

}  // namespace kestra
")
# Only a changed text recompiles the table.
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
