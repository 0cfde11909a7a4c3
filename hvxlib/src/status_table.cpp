/*
 * Maps status codes to fixed texts and supplies the library banner. StatusText does a linear
 * search of a constant table of code/text pairs and copies the matching text, or a fixed
 * unknown-status text, into the caller's buffer. LibraryBanner hands out a pointer to one constant
 * string. Compile-time checks tie the table's size and the banner's length to the constants
 * declared in the header, so editing either without updating the other fails to build. Nothing
 * here is modified after startup, so the functions keep no state and can be called in any order.
 */
#include "status_table.h"

#include <cstring>

namespace hvx {
namespace {

// One row of the lookup table: a status code and its text. The text points to a string literal, so
// it lives for the whole program and needs no freeing.
struct StatusEntry {
  HvxStatus code;
  const char* text;
};

// Every status with a text. -2024 and -2069 are returned by the library but have none.
constexpr StatusEntry STATUS_TABLE[] = {
    {0, "HVX_OK: Function completed successfully."},
    {1001, "VIRTUAL_RECORD_DATA: One or more of the records are virtual."},
    {1002, "VERSION_1_HVX: This is a Version 1 HVX - restrictions apply."},
    {1003, "VAR_ALREADY_CLOSED: Variable is already closed."},
    {1004, "SINGLE_FILE_FORMAT: Operation n/a when single-file format."},
    {1005, "NO_PADVALUE_SPECIFIED: A pad value has not been specified."},
    {1006, "NO_VARS_IN_HVX: HVX contains no rVariables."},
    {1007, "MULTI_FILE_FORMAT: Operation n/a when multi-file format."},
    {-1001, "ATTR_NAME_TRUNC: Attribute name truncated."},
    {-1002, "HVX_NAME_TRUNC: HVX pathname truncated."},
    {-1003, "VAR_NAME_TRUNC: Variable name truncated."},
    {-1004, "NEGATIVE_FP_ZERO: A negative floating point zero (-0.0) was detected."},
    {-2001, "ATTR_EXISTS: Named attribute already exists."},
    {-2002, "BAD_HVX_ID: HVX identifier is unknown or invalid."},
    {-2003, "BAD_DATA_TYPE: Unknown data type specified."},
    {-2004, "BAD_DIM_SIZE: Dimension size specified as zero or less."},
    {-2005, "BAD_DIM_INDEX: Dimension index out of range."},
    {-2006, "BAD_ENCODING: Unknown or unsupported data encoding."},
    {-2007, "BAD_MAJORITY: Unknown variable majority specified."},
    {-2008, "BAD_NUM_DIMS: Illegal number of dimensions."},
    {-2009, "BAD_REC_NUM: Record number is out of range."},
    {-2010, "BAD_SCOPE: Unrecognized attribute scope."},
    {-2011, "BAD_NUM_ELEMS: Illegal number of elements (for data type)."},
    {-2012, "HVX_OPEN_ERROR: Open failed - error from file system."},
    {-2013, "HVX_EXISTS: The HVX named already exists."},
    {-2014, "BAD_FORMAT: Unknown HVX format specified."},
    {-2015, "VAX_ENCODING_UNSUPPORTED: Encoding not supported on host."},
    {-2016, "SUN_ENCODING_UNSUPPORTED: Encoding not supported on host."},
    {-2017, "NO_SUCH_ATTR: Named attribute not found in this HVX."},
    {-2018, "NO_SUCH_ENTRY: No such entry for specified attribute."},
    {-2019, "NO_SUCH_VAR: Named variable not found in this HVX."},
    {-2020, "VAR_READ_ERROR: Read failed - error from file system."},
    {-2021, "VAR_WRITE_ERROR: Write failed - error from file system."},
    {-2022, "BAD_ARGUMENT: Illegal/undefined argument specified."},
    {-2023, "IBM_PC_OVERFLOW: Greater than 64Kb of memory required."},
    {-2025, "VAR_EXISTS: Named variable already exists."},
    {-2026, "BAD_MALLOC: Unable to allocate dynamic memory."},
    {-2027, "NOT_A_HVX: Named HVX is corrupted or not actually a HVX."},
    {-2028, "CORRUPTED_V2_HVX: Version 2 HVX is corrupted."},
    {-2029, "VAR_OPEN_ERROR: Open failed - error from file system."},
    {-2030, "BAD_INITIAL_RECS: Illegal number of initial records."},
    {-2031, "BAD_EXTEND_RECS: Illegal number of extend records."},
    {-2032, "END_OF_VAR: Current position is at the end of the variable."},
    {-2033, "SGi_ENCODING_UNSUPPORTED: Encoding not supported on host."},
    {-2034, "BAD_HVXSTATUS: Unknown HVX status code specified."},
    {-2035, "NO_WRITE_ACCESS: Write access is not allowed on the HVX file(s)."},
    {-2036, "NO_DELETE_ACCESS: Deleting is not allowed (read only)."},
    {-2037, "BAD_REC_COUNT: Illegal record count specified."},
    {-2038, "BAD_REC_INTERVAL: Illegal record interval specified."},
    {-2039, "BAD_DIM_COUNT: Illegal dimension count specified."},
    {-2040, "BAD_DIM_INTERVAL: Illegal dimension interval specified."},
    {-2041, "BAD_VAR_NUM: Illegal variable number specified."},
    {-2042, "BAD_ATTR_NUM: Illegal attribute number specified."},
    {-2043, "BAD_ENTRY_NUM: Illegal attribute entry number specified."},
    {-2044, "BAD_ATTR_NAME: Illegal attribute name specified."},
    {-2045, "BAD_VAR_NAME: Illegal variable name specified."},
    {-2046, "NO_ATTR_SELECTED: An attribute has not been selected."},
    {-2047, "NO_ENTRY_SELECTED: An attribute entry has not been selected."},
    {-2048, "NO_VAR_SELECTED: A variable has not been selected."},
    {-2049, "BAD_HVX_NAME: Illegal HVX name specified."},
    {-2050, "DECSTATION_ENCODING_UNSUPPORTED: Encoding not supported on host."},
    {-2051, "CANNOT_CHANGE: The value cannot be changed."},
    {-2052, "NO_STATUS_SELECTED: A HVX status code has not been selected."},
    {-2053, "NO_HVX_SELECTED: A HVX has not been selected."},
    {-2054, "READ_ONLY_DISTRIBUTION: Writing/deleting is illegal."},
    {-2055, "HVX_CLOSE_ERROR: Close failed - error from file system."},
    {-2056, "VAR_CLOSE_ERROR: Close failed - error from file system."},
    {-2057, "HP_ENCODING_UNSUPPORTED: Encoding not supported on host."},
    {-2058, "BAD_FNC_OR_ITEM: The specified function or item is illegal."},
    {-2059, "CORRUPTED_V1_HVX: Version 1 HVX is corrupted."},
    {-2060, "ILLEGAL_ON_V1_HVX: Operation not allowed on Version 1 HVXs."},
    {-2061, "VQB_OPEN_ERROR: Open failed - error from file system."},
    {-2062, "VQB_CLOSE_ERROR: Close failed - error from file system."},
    {-2063, "V1_HVX_UNSUPPORTED: Version 1 HVXs not supported on host."},
    {-2064, "IBMPC_ENCODING_UNSUPPORTED: Encoding not supported on host."},
    {-2065, "IBMRS_ENCODING_UNSUPPORTED: Encoding not supported on host."},
    {-2066, "HVX_CREATE_ERROR: Create failed - error from file system."},
    {-2067, "NO_SUCH_HVX: The specified HVX does not exist."},
    {-2068, "VAR_CREATE_ERROR: Creation failed - error from file system."},
    {-2070, "READ_ONLY_MODE: HVX is in read-only mode."},
    {-2071, "ILLEGAL_IN_zMODE: Operation is illegal while in zMode."},
    {-2072, "BAD_zMODE: Illegal zMode specified."},
    {-2073, "BAD_READONLY_MODE: Illegal read-only mode specified."},
    {-2074, "HVX_READ_ERROR: Read failed - error from file system."},
    {-2075, "HVX_WRITE_ERROR: Write failed - error from file system."},
    {-2076, "ILLEGAL_FOR_SCOPE: The operation is illegal for the attribute's scope."},
    {-2077, "NO_MORE_ACCESS: No more access to the HVX due to a severe error."},
    {-2078, "DECALPHA_ENCODING_UNSUPPORTED: Encoding not supported on host."},
    {-2079, "BAD_DECODING: Unknown or unsupported data decoding specified."},
    {-2080, "HVX_INCOMPATIBLE: Operation incompatible with Obsolete i/f."},
    {-2081, "BAD_NEGtoPOSfp0_MODE: Illegal negative to positive floating point zero mode."},
};

// Fixes the table at 91 rows, so adding or dropping a row fails to compile until the count is
// updated on purpose.
static_assert(sizeof(STATUS_TABLE) / sizeof(STATUS_TABLE[0]) == 91);

// Copied when a code has no row, for example -2024 or -2069. sizeof counts the terminating NUL, so
// the copy always ends the string.
constexpr const char UNKNOWN_STATUS[] = "Text not found (unknown HVX status code).";

// Seven lines, each followed by a newline, with a newline before the first: 251 characters.
constexpr const char LIBRARY_BANNER[] =
    "\n"
    "HVX data library 2.4.0*\n"
    "Reads and writes HVX files of format versions 1 and 2,\n"
    "single-file and multi-file, in every data encoding.\n"
    "Every request is answered through HvxCall.\n"
    "Copyright (c) 2026 the ZEPH developers.\n"
    "All rights reserved.\n"
    "HVX format 2.4\n";

// sizeof includes the terminating NUL, hence the minus one. Changing any banner line without
// changing LIB_BANNER_LEN stops the build, which keeps the 252-byte buffers of callers large
// enough.
static_assert(sizeof(LIBRARY_BANNER) - 1 == LIB_BANNER_LEN);

}  // namespace

// Scans the rows in order and uses the first whose code matches. The copy takes strlen plus one
// bytes, so the text arrives NUL-terminated. The buffer is not bounds-checked here: it must hold
// STATUS_TEXT_LEN + 1 bytes. For example, StatusText(-2002, buf) copies the BAD_HVX_ID text and
// returns HVX_OK.
HvxStatus StatusText(HvxStatus code, char* buffer) {
  for (const StatusEntry& e : STATUS_TABLE) {
    if (e.code == code) {
      std::memcpy(buffer, e.text, std::strlen(e.text) + 1);
      return HVX_OK;
    }
  }
  // A code with no row is not an error for the buffer: it still receives a readable, terminated
  // text, and only the return value tells the caller the code was unknown.
  std::memcpy(buffer, UNKNOWN_STATUS, sizeof(UNKNOWN_STATUS));
  return BAD_HVXSTATUS;
}

// Every call returns the same pointer to static storage; callers must not write through it.
const char* LibraryBanner() { return LIBRARY_BANNER; }

}  // namespace hvx
