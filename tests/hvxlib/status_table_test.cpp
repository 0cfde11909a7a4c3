// Status texts and the library banner, through StatusText and through the request list.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "hvxlib/hvx.h"
#include "status_table.h"

namespace {

// Checks the text that hvx::StatusText writes for each status code, and the shape of the string
// from hvx::LibraryBanner, by calling both directly. TEXTS pairs each code with its exact expected
// text, which is the code's name, a colon and a message. The first test walks the whole table, the
// second passes codes that are not in it, the third compares the eight encoding-unsupported
// messages after their names, and the last checks the banner. StatusText writes into a buffer the
// caller supplies and returns a status, so each test gives it 77 bytes: room for 76 characters and
// the terminator.
struct Expected {
  HvxStatus code;
  const char* text;
};

// The whole table, as users see it.
const Expected TEXTS[] = {
    {HVX_OK, "HVX_OK: Function completed successfully."},
    {VIRTUAL_RECORD_DATA, "VIRTUAL_RECORD_DATA: One or more of the records are virtual."},
    {VERSION_1_HVX, "VERSION_1_HVX: This is a Version 1 HVX - restrictions apply."},
    {VAR_ALREADY_CLOSED, "VAR_ALREADY_CLOSED: Variable is already closed."},
    {SINGLE_FILE_FORMAT, "SINGLE_FILE_FORMAT: Operation n/a when single-file format."},
    {NO_PADVALUE_SPECIFIED, "NO_PADVALUE_SPECIFIED: A pad value has not been specified."},
    {NO_VARS_IN_HVX, "NO_VARS_IN_HVX: HVX contains no rVariables."},
    {MULTI_FILE_FORMAT, "MULTI_FILE_FORMAT: Operation n/a when multi-file format."},
    {ATTR_NAME_TRUNC, "ATTR_NAME_TRUNC: Attribute name truncated."},
    {HVX_NAME_TRUNC, "HVX_NAME_TRUNC: HVX pathname truncated."},
    {VAR_NAME_TRUNC, "VAR_NAME_TRUNC: Variable name truncated."},
    {NEGATIVE_FP_ZERO, "NEGATIVE_FP_ZERO: A negative floating point zero (-0.0) was detected."},
    {ATTR_EXISTS, "ATTR_EXISTS: Named attribute already exists."},
    {BAD_HVX_ID, "BAD_HVX_ID: HVX identifier is unknown or invalid."},
    {BAD_DATA_TYPE, "BAD_DATA_TYPE: Unknown data type specified."},
    {BAD_DIM_SIZE, "BAD_DIM_SIZE: Dimension size specified as zero or less."},
    {BAD_DIM_INDEX, "BAD_DIM_INDEX: Dimension index out of range."},
    {BAD_ENCODING, "BAD_ENCODING: Unknown or unsupported data encoding."},
    {BAD_MAJORITY, "BAD_MAJORITY: Unknown variable majority specified."},
    {BAD_NUM_DIMS, "BAD_NUM_DIMS: Illegal number of dimensions."},
    {BAD_REC_NUM, "BAD_REC_NUM: Record number is out of range."},
    {BAD_SCOPE, "BAD_SCOPE: Unrecognized attribute scope."},
    {BAD_NUM_ELEMS, "BAD_NUM_ELEMS: Illegal number of elements (for data type)."},
    {HVX_OPEN_ERROR, "HVX_OPEN_ERROR: Open failed - error from file system."},
    {HVX_EXISTS, "HVX_EXISTS: The HVX named already exists."},
    {BAD_FORMAT, "BAD_FORMAT: Unknown HVX format specified."},
    {VAX_ENCODING_UNSUPPORTED, "VAX_ENCODING_UNSUPPORTED: Encoding not supported on host."},
    {SUN_ENCODING_UNSUPPORTED, "SUN_ENCODING_UNSUPPORTED: Encoding not supported on host."},
    {NO_SUCH_ATTR, "NO_SUCH_ATTR: Named attribute not found in this HVX."},
    {NO_SUCH_ENTRY, "NO_SUCH_ENTRY: No such entry for specified attribute."},
    {NO_SUCH_VAR, "NO_SUCH_VAR: Named variable not found in this HVX."},
    {VAR_READ_ERROR, "VAR_READ_ERROR: Read failed - error from file system."},
    {VAR_WRITE_ERROR, "VAR_WRITE_ERROR: Write failed - error from file system."},
    {BAD_ARGUMENT, "BAD_ARGUMENT: Illegal/undefined argument specified."},
    {IBM_PC_OVERFLOW, "IBM_PC_OVERFLOW: Greater than 64Kb of memory required."},
    {VAR_EXISTS, "VAR_EXISTS: Named variable already exists."},
    {BAD_MALLOC, "BAD_MALLOC: Unable to allocate dynamic memory."},
    {NOT_A_HVX, "NOT_A_HVX: Named HVX is corrupted or not actually a HVX."},
    {CORRUPTED_V2_HVX, "CORRUPTED_V2_HVX: Version 2 HVX is corrupted."},
    {VAR_OPEN_ERROR, "VAR_OPEN_ERROR: Open failed - error from file system."},
    {BAD_INITIAL_RECS, "BAD_INITIAL_RECS: Illegal number of initial records."},
    {BAD_EXTEND_RECS, "BAD_EXTEND_RECS: Illegal number of extend records."},
    {END_OF_VAR, "END_OF_VAR: Current position is at the end of the variable."},
    {SGi_ENCODING_UNSUPPORTED, "SGi_ENCODING_UNSUPPORTED: Encoding not supported on host."},
    {BAD_HVXSTATUS, "BAD_HVXSTATUS: Unknown HVX status code specified."},
    {NO_WRITE_ACCESS, "NO_WRITE_ACCESS: Write access is not allowed on the HVX file(s)."},
    {NO_DELETE_ACCESS, "NO_DELETE_ACCESS: Deleting is not allowed (read only)."},
    {BAD_REC_COUNT, "BAD_REC_COUNT: Illegal record count specified."},
    {BAD_REC_INTERVAL, "BAD_REC_INTERVAL: Illegal record interval specified."},
    {BAD_DIM_COUNT, "BAD_DIM_COUNT: Illegal dimension count specified."},
    {BAD_DIM_INTERVAL, "BAD_DIM_INTERVAL: Illegal dimension interval specified."},
    {BAD_VAR_NUM, "BAD_VAR_NUM: Illegal variable number specified."},
    {BAD_ATTR_NUM, "BAD_ATTR_NUM: Illegal attribute number specified."},
    {BAD_ENTRY_NUM, "BAD_ENTRY_NUM: Illegal attribute entry number specified."},
    {BAD_ATTR_NAME, "BAD_ATTR_NAME: Illegal attribute name specified."},
    {BAD_VAR_NAME, "BAD_VAR_NAME: Illegal variable name specified."},
    {NO_ATTR_SELECTED, "NO_ATTR_SELECTED: An attribute has not been selected."},
    {NO_ENTRY_SELECTED, "NO_ENTRY_SELECTED: An attribute entry has not been selected."},
    {NO_VAR_SELECTED, "NO_VAR_SELECTED: A variable has not been selected."},
    {BAD_HVX_NAME, "BAD_HVX_NAME: Illegal HVX name specified."},
    {DECSTATION_ENCODING_UNSUPPORTED, "DECSTATION_ENCODING_UNSUPPORTED: Encoding not supported on host."},
    {CANNOT_CHANGE, "CANNOT_CHANGE: The value cannot be changed."},
    {NO_STATUS_SELECTED, "NO_STATUS_SELECTED: A HVX status code has not been selected."},
    {NO_HVX_SELECTED, "NO_HVX_SELECTED: A HVX has not been selected."},
    {READ_ONLY_DISTRIBUTION, "READ_ONLY_DISTRIBUTION: Writing/deleting is illegal."},
    {HVX_CLOSE_ERROR, "HVX_CLOSE_ERROR: Close failed - error from file system."},
    {VAR_CLOSE_ERROR, "VAR_CLOSE_ERROR: Close failed - error from file system."},
    {HP_ENCODING_UNSUPPORTED, "HP_ENCODING_UNSUPPORTED: Encoding not supported on host."},
    {BAD_FNC_OR_ITEM, "BAD_FNC_OR_ITEM: The specified function or item is illegal."},
    {CORRUPTED_V1_HVX, "CORRUPTED_V1_HVX: Version 1 HVX is corrupted."},
    {ILLEGAL_ON_V1_HVX, "ILLEGAL_ON_V1_HVX: Operation not allowed on Version 1 HVXs."},
    {VQB_OPEN_ERROR, "VQB_OPEN_ERROR: Open failed - error from file system."},
    {VQB_CLOSE_ERROR, "VQB_CLOSE_ERROR: Close failed - error from file system."},
    {V1_HVX_UNSUPPORTED, "V1_HVX_UNSUPPORTED: Version 1 HVXs not supported on host."},
    {IBMPC_ENCODING_UNSUPPORTED, "IBMPC_ENCODING_UNSUPPORTED: Encoding not supported on host."},
    {IBMRS_ENCODING_UNSUPPORTED, "IBMRS_ENCODING_UNSUPPORTED: Encoding not supported on host."},
    {HVX_CREATE_ERROR, "HVX_CREATE_ERROR: Create failed - error from file system."},
    {NO_SUCH_HVX, "NO_SUCH_HVX: The specified HVX does not exist."},
    {VAR_CREATE_ERROR, "VAR_CREATE_ERROR: Creation failed - error from file system."},
    {READ_ONLY_MODE, "READ_ONLY_MODE: HVX is in read-only mode."},
    {ILLEGAL_IN_zMODE, "ILLEGAL_IN_zMODE: Operation is illegal while in zMode."},
    {BAD_zMODE, "BAD_zMODE: Illegal zMode specified."},
    {BAD_READONLY_MODE, "BAD_READONLY_MODE: Illegal read-only mode specified."},
    {HVX_READ_ERROR, "HVX_READ_ERROR: Read failed - error from file system."},
    {HVX_WRITE_ERROR, "HVX_WRITE_ERROR: Write failed - error from file system."},
    {ILLEGAL_FOR_SCOPE, "ILLEGAL_FOR_SCOPE: The operation is illegal for the attribute's scope."},
    {NO_MORE_ACCESS, "NO_MORE_ACCESS: No more access to the HVX due to a severe error."},
    {DECALPHA_ENCODING_UNSUPPORTED, "DECALPHA_ENCODING_UNSUPPORTED: Encoding not supported on host."},
    {BAD_DECODING, "BAD_DECODING: Unknown or unsupported data decoding specified."},
    {HVX_INCOMPATIBLE, "HVX_INCOMPATIBLE: Operation incompatible with Obsolete i/f."},
    {BAD_NEGtoPOSfp0_MODE, "BAD_NEGtoPOSfp0_MODE: Illegal negative to positive floating point zero mode."},
};

TEST(StatusTable, EveryTextByteForByte) {
  // The table must hold exactly 91 rows, so adding or removing a row here also means changing this
  // count.
  ASSERT_EQ(std::size(TEXTS), 91u);
  for (const Expected& e : TEXTS) {
    // 77 bytes holds the longest allowed text of 76 characters plus its terminating NUL, which is
    // the bound checked at the end of the loop.
    char buf[77];
    // Filling with 'x' leaves no zero byte in the buffer, so EXPECT_STREQ can pass only if
    // StatusText wrote the terminator itself, right after the text.
    std::memset(buf, 'x', sizeof buf);
    // The lookup of a known code reports HVX_OK. Streaming e.code names the failing row by its
    // number.
    EXPECT_EQ(hvx::StatusText(e.code, buf), HVX_OK) << e.code;
    EXPECT_STREQ(buf, e.text) << e.code;
    // Keeps every text within the 76 characters that a 77-byte caller buffer can hold.
    EXPECT_LE(std::strlen(buf), 76u);
  }
}

TEST(StatusTable, UnknownCodesGiveTheUnknownText) {
  // None of these values appears in TEXTS. They cover negative and positive codes, and both small
  // and very large magnitudes.
  for (HvxStatus code : {-2024, -2069, -1, 1, 1008, -2082, 2000000000}) {
    char buf[77];
    // The status returned is BAD_HVXSTATUS, which is itself a row of TEXTS. The buffer, however,
    // gets a text with no code name in front, unlike every row of the table.
    EXPECT_EQ(hvx::StatusText(code, buf), BAD_HVXSTATUS) << code;
    EXPECT_STREQ(buf, "Text not found (unknown HVX status code).");
  }
}

TEST(StatusTable, EncodingUnsupportedTextsDifferOnlyInTheirNames) {
  // These are the eight codes whose rows in TEXTS share one message, so only the name before the
  // colon tells them apart.
  const HvxStatus codes[] = {VAX_ENCODING_UNSUPPORTED,        SUN_ENCODING_UNSUPPORTED,     SGi_ENCODING_UNSUPPORTED,
                             DECSTATION_ENCODING_UNSUPPORTED, HP_ENCODING_UNSUPPORTED,      IBMPC_ENCODING_UNSUPPORTED,
                             IBMRS_ENCODING_UNSUPPORTED,      DECALPHA_ENCODING_UNSUPPORTED};
  for (HvxStatus code : codes) {
    char buf[77];
    // The returned status is not checked here, because EveryTextByteForByte already covers these
    // codes.
    hvx::StatusText(code, buf);
    // strchr stops at the first colon, which is the one ending the name, because none of these
    // names contains a colon. rest keeps that colon, which is why the expected text starts with ":
    // ".
    const char* rest = std::strchr(buf, ':');
    // A text with no colon ends the test here, before rest is used.
    ASSERT_NE(rest, nullptr);
    EXPECT_STREQ(rest, ": Encoding not supported on host.");
  }
}

TEST(StatusTable, BannerIsSevenLinesOf251Characters) {
  // Only the banner's length and line structure are checked, not its words.
  const std::string banner = hvx::LibraryBanner();
  // 251 characters in all: 8 newlines and 243 characters of text spread over the lines between
  // them.
  EXPECT_EQ(banner.size(), 251u);
  // The text is framed by newlines at both ends, so 8 newlines enclose seven lines rather than
  // eight.
  EXPECT_EQ(banner.front(), '\n');
  EXPECT_EQ(banner.back(), '\n');
  // With the first and last characters being newlines, 8 newlines and no adjacent pair together
  // mean exactly seven non-empty lines.
  EXPECT_EQ(std::count(banner.begin(), banner.end(), '\n'), 8);
  EXPECT_EQ(banner.find("\n\n"), std::string::npos);  // no empty line
}

}  // namespace
