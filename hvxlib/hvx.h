// The HVX data library: the one public header.
//
// Every request goes through HvxCall with a request list of operations, items and their
// arguments, closed by OP_END:
//
//   HvxLong n;
//   HvxStatus s = HvxCall(OP_SELECT, ITEM_HVX, id, OP_GET, ITEM_HVX_NUMZVARS, &n, OP_END);
//
// Arguments are packed left to right into tagged values (HvxArg). A handler reads exactly the
// arguments of its item, each of the kind it expects; a wrong kind or a list that ends early
// gives BAD_ARGUMENT and ends the call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

using HvxStatus = std::int32_t;
using HvxLong = std::int32_t;  // every code and number in a request list
struct HvxFile;                // opaque to callers
using HvxId = HvxFile*;

// ---- Limits ----------------------------------------------------------------------------------
inline constexpr int HVX_MAX_DIMS = 10;           // dimensions of a variable
inline constexpr int HVX_NAME_MAX = 64;           // characters of a variable or attribute name
inline constexpr int HVX_PATH_MAX = 128;          // characters of a file name (without extension)
inline constexpr int HVX_COPYRIGHT_LEN = 1945;    // characters of the copyright text in a file
inline constexpr int HVX_CACHE_BLOCK_SIZE = 512;  // bytes of one cached file block
// The largest buffer handed to or filled by the library, and the largest single file transfer;
// a larger hyper-rectangle or record read is refused with IBM_PC_OVERFLOW, and callers split
// larger reads into pieces of at most this size.
inline constexpr std::int32_t HVX_MAX_TRANSFER_BYTES = 65535;

// ---- Operations ------------------------------------------------------------------------------
inline constexpr HvxLong OP_END = 1000;
inline constexpr HvxLong OP_CREATE = 1001;
inline constexpr HvxLong OP_OPEN = 1002;
inline constexpr HvxLong OP_DELETE = 1003;
inline constexpr HvxLong OP_CLOSE = 1004;
inline constexpr HvxLong OP_SELECT = 1005;
inline constexpr HvxLong OP_CONFIRM = 1006;
inline constexpr HvxLong OP_GET = 1007;
inline constexpr HvxLong OP_PUT = 1008;

// ---- Items -----------------------------------------------------------------------------------
inline constexpr HvxLong ITEM_HVX = 1;
inline constexpr HvxLong ITEM_HVX_NAME = 2;
inline constexpr HvxLong ITEM_HVX_ENCODING = 3;
inline constexpr HvxLong ITEM_HVX_MAJORITY = 4;
inline constexpr HvxLong ITEM_HVX_FORMAT = 5;
inline constexpr HvxLong ITEM_HVX_COPYRIGHT = 6;
inline constexpr HvxLong ITEM_HVX_NUMRVARS = 7;
inline constexpr HvxLong ITEM_HVX_NUMZVARS = 8;
inline constexpr HvxLong ITEM_HVX_NUMATTRS = 9;
inline constexpr HvxLong ITEM_HVX_NUMGATTRS = 10;
inline constexpr HvxLong ITEM_HVX_NUMVATTRS = 11;
inline constexpr HvxLong ITEM_HVX_VERSION = 12;
inline constexpr HvxLong ITEM_HVX_RELEASE = 13;
inline constexpr HvxLong ITEM_HVX_INCREMENT = 14;
inline constexpr HvxLong ITEM_STATUS = 15;
inline constexpr HvxLong ITEM_READONLY_MODE = 16;
inline constexpr HvxLong ITEM_ZMODE = 17;
inline constexpr HvxLong ITEM_LIB_COPYRIGHT = 18;
inline constexpr HvxLong ITEM_LIB_VERSION = 19;
inline constexpr HvxLong ITEM_LIB_RELEASE = 20;
inline constexpr HvxLong ITEM_LIB_INCREMENT = 21;
inline constexpr HvxLong ITEM_LIB_SUBINCREMENT = 22;
inline constexpr HvxLong ITEM_RVARS_NUMDIMS = 23;
inline constexpr HvxLong ITEM_RVARS_DIMSIZES = 24;
inline constexpr HvxLong ITEM_RVARS_MAXREC = 25;
inline constexpr HvxLong ITEM_RVARS_RECNUMBER = 26;
inline constexpr HvxLong ITEM_RVARS_RECCOUNT = 27;
inline constexpr HvxLong ITEM_RVARS_RECINTERVAL = 28;
inline constexpr HvxLong ITEM_RVARS_DIMINDICES = 29;
inline constexpr HvxLong ITEM_RVARS_DIMCOUNTS = 30;
inline constexpr HvxLong ITEM_RVARS_DIMINTERVALS = 31;
inline constexpr HvxLong ITEM_RVAR = 32;
inline constexpr HvxLong ITEM_RVAR_NAME = 33;
inline constexpr HvxLong ITEM_RVAR_DATATYPE = 34;
inline constexpr HvxLong ITEM_RVAR_NUMELEMS = 35;
inline constexpr HvxLong ITEM_RVAR_RECVARY = 36;
inline constexpr HvxLong ITEM_RVAR_DIMVARYS = 37;
inline constexpr HvxLong ITEM_RVAR_NUMBER = 38;
inline constexpr HvxLong ITEM_RVAR_DATA = 39;
inline constexpr HvxLong ITEM_RVAR_HYPERDATA = 40;
inline constexpr HvxLong ITEM_RVAR_SEQDATA = 41;
inline constexpr HvxLong ITEM_RVAR_SEQPOS = 42;
inline constexpr HvxLong ITEM_RVAR_MAXREC = 43;
inline constexpr HvxLong ITEM_RVAR_MAXALLOCREC = 44;
inline constexpr HvxLong ITEM_RVAR_DATASPEC = 45;
inline constexpr HvxLong ITEM_RVAR_PADVALUE = 46;
inline constexpr HvxLong ITEM_RVAR_INITIALRECS = 47;
inline constexpr HvxLong ITEM_RVAR_EXTENDRECS = 48;
inline constexpr HvxLong ITEM_ZVAR = 49;
inline constexpr HvxLong ITEM_ZVAR_NAME = 50;
inline constexpr HvxLong ITEM_ZVAR_DATATYPE = 51;
inline constexpr HvxLong ITEM_ZVAR_NUMELEMS = 52;
inline constexpr HvxLong ITEM_ZVAR_NUMDIMS = 53;
inline constexpr HvxLong ITEM_ZVAR_DIMSIZES = 54;
inline constexpr HvxLong ITEM_ZVAR_RECVARY = 55;
inline constexpr HvxLong ITEM_ZVAR_DIMVARYS = 56;
inline constexpr HvxLong ITEM_ZVAR_NUMBER = 57;
inline constexpr HvxLong ITEM_ZVAR_DATA = 58;
inline constexpr HvxLong ITEM_ZVAR_HYPERDATA = 59;
inline constexpr HvxLong ITEM_ZVAR_SEQDATA = 60;
inline constexpr HvxLong ITEM_ZVAR_SEQPOS = 61;
inline constexpr HvxLong ITEM_ZVAR_MAXREC = 62;
inline constexpr HvxLong ITEM_ZVAR_MAXALLOCREC = 63;
inline constexpr HvxLong ITEM_ZVAR_DATASPEC = 64;
inline constexpr HvxLong ITEM_ZVAR_PADVALUE = 65;
inline constexpr HvxLong ITEM_ZVAR_INITIALRECS = 66;
inline constexpr HvxLong ITEM_ZVAR_EXTENDRECS = 67;
inline constexpr HvxLong ITEM_ZVAR_RECNUMBER = 68;
inline constexpr HvxLong ITEM_ZVAR_RECCOUNT = 69;
inline constexpr HvxLong ITEM_ZVAR_RECINTERVAL = 70;
inline constexpr HvxLong ITEM_ZVAR_DIMINDICES = 71;
inline constexpr HvxLong ITEM_ZVAR_DIMCOUNTS = 72;
inline constexpr HvxLong ITEM_ZVAR_DIMINTERVALS = 73;
inline constexpr HvxLong ITEM_ATTR = 74;
inline constexpr HvxLong ITEM_ATTR_SCOPE = 75;
inline constexpr HvxLong ITEM_ATTR_NAME = 76;
inline constexpr HvxLong ITEM_ATTR_NUMBER = 77;
inline constexpr HvxLong ITEM_ATTR_MAXGENTRY = 78;
inline constexpr HvxLong ITEM_ATTR_NUMGENTRIES = 79;
inline constexpr HvxLong ITEM_ATTR_MAXRENTRY = 80;
inline constexpr HvxLong ITEM_ATTR_NUMRENTRIES = 81;
inline constexpr HvxLong ITEM_ATTR_MAXZENTRY = 82;
inline constexpr HvxLong ITEM_ATTR_NUMZENTRIES = 83;
inline constexpr HvxLong ITEM_GENTRY = 84;
inline constexpr HvxLong ITEM_GENTRY_EXISTENCE = 85;
inline constexpr HvxLong ITEM_GENTRY_DATATYPE = 86;
inline constexpr HvxLong ITEM_GENTRY_NUMELEMS = 87;
inline constexpr HvxLong ITEM_GENTRY_DATASPEC = 88;
inline constexpr HvxLong ITEM_GENTRY_DATA = 89;
inline constexpr HvxLong ITEM_RENTRY = 90;
inline constexpr HvxLong ITEM_RENTRY_EXISTENCE = 91;
inline constexpr HvxLong ITEM_RENTRY_DATATYPE = 92;
inline constexpr HvxLong ITEM_RENTRY_NUMELEMS = 93;
inline constexpr HvxLong ITEM_RENTRY_DATASPEC = 94;
inline constexpr HvxLong ITEM_RENTRY_DATA = 95;
inline constexpr HvxLong ITEM_ZENTRY = 96;
inline constexpr HvxLong ITEM_ZENTRY_EXISTENCE = 97;
inline constexpr HvxLong ITEM_ZENTRY_DATATYPE = 98;
inline constexpr HvxLong ITEM_ZENTRY_NUMELEMS = 99;
inline constexpr HvxLong ITEM_ZENTRY_DATASPEC = 100;
inline constexpr HvxLong ITEM_ZENTRY_DATA = 101;
inline constexpr HvxLong ITEM_STATUS_TEXT = 102;
inline constexpr HvxLong ITEM_RVAR_EXISTENCE = 103;
inline constexpr HvxLong ITEM_ZVAR_EXISTENCE = 104;
inline constexpr HvxLong ITEM_ATTR_EXISTENCE = 105;
inline constexpr HvxLong ITEM_ZVARS_MAXREC = 106;
inline constexpr HvxLong ITEM_DECODING = 107;
inline constexpr HvxLong ITEM_RVAR_NUMINDEXRECS = 108;
inline constexpr HvxLong ITEM_RVAR_NUMINDEXENTRIES = 109;
inline constexpr HvxLong ITEM_ZVAR_NUMINDEXRECS = 110;
inline constexpr HvxLong ITEM_ZVAR_NUMINDEXENTRIES = 111;
inline constexpr HvxLong ITEM_RVARS_RECDATA = 112;
inline constexpr HvxLong ITEM_ZVARS_RECDATA = 113;
inline constexpr HvxLong ITEM_NEGTOPOSFP0_MODE = 114;

// ---- Statuses: 0 success, 1 and up information, -1 to -2000 warnings, below -2000 errors ---
inline constexpr HvxStatus HVX_OK = 0;
inline constexpr HvxStatus VIRTUAL_RECORD_DATA = 1001;
inline constexpr HvxStatus VERSION_1_HVX = 1002;
inline constexpr HvxStatus VAR_ALREADY_CLOSED = 1003;
inline constexpr HvxStatus SINGLE_FILE_FORMAT = 1004;
inline constexpr HvxStatus NO_PADVALUE_SPECIFIED = 1005;
inline constexpr HvxStatus NO_VARS_IN_HVX = 1006;
inline constexpr HvxStatus MULTI_FILE_FORMAT = 1007;
inline constexpr HvxStatus ATTR_NAME_TRUNC = -1001;
inline constexpr HvxStatus HVX_NAME_TRUNC = -1002;
inline constexpr HvxStatus VAR_NAME_TRUNC = -1003;
inline constexpr HvxStatus NEGATIVE_FP_ZERO = -1004;
inline constexpr HvxStatus ATTR_EXISTS = -2001;
inline constexpr HvxStatus BAD_HVX_ID = -2002;
inline constexpr HvxStatus BAD_DATA_TYPE = -2003;
inline constexpr HvxStatus BAD_DIM_SIZE = -2004;
inline constexpr HvxStatus BAD_DIM_INDEX = -2005;
inline constexpr HvxStatus BAD_ENCODING = -2006;
inline constexpr HvxStatus BAD_MAJORITY = -2007;
inline constexpr HvxStatus BAD_NUM_DIMS = -2008;
inline constexpr HvxStatus BAD_REC_NUM = -2009;
inline constexpr HvxStatus BAD_SCOPE = -2010;
inline constexpr HvxStatus BAD_NUM_ELEMS = -2011;
inline constexpr HvxStatus HVX_OPEN_ERROR = -2012;
inline constexpr HvxStatus HVX_EXISTS = -2013;
inline constexpr HvxStatus BAD_FORMAT = -2014;
inline constexpr HvxStatus VAX_ENCODING_UNSUPPORTED = -2015;
inline constexpr HvxStatus SUN_ENCODING_UNSUPPORTED = -2016;
inline constexpr HvxStatus NO_SUCH_ATTR = -2017;
inline constexpr HvxStatus NO_SUCH_ENTRY = -2018;
inline constexpr HvxStatus NO_SUCH_VAR = -2019;
inline constexpr HvxStatus VAR_READ_ERROR = -2020;
inline constexpr HvxStatus VAR_WRITE_ERROR = -2021;
inline constexpr HvxStatus BAD_ARGUMENT = -2022;
inline constexpr HvxStatus IBM_PC_OVERFLOW = -2023;
inline constexpr HvxStatus VAR_LIMIT_REACHED = -2024;
inline constexpr HvxStatus VAR_EXISTS = -2025;
inline constexpr HvxStatus BAD_MALLOC = -2026;
inline constexpr HvxStatus NOT_A_HVX = -2027;
inline constexpr HvxStatus CORRUPTED_V2_HVX = -2028;
inline constexpr HvxStatus VAR_OPEN_ERROR = -2029;
inline constexpr HvxStatus BAD_INITIAL_RECS = -2030;
inline constexpr HvxStatus BAD_EXTEND_RECS = -2031;
inline constexpr HvxStatus END_OF_VAR = -2032;
inline constexpr HvxStatus SGi_ENCODING_UNSUPPORTED = -2033;
inline constexpr HvxStatus BAD_HVXSTATUS = -2034;
inline constexpr HvxStatus NO_WRITE_ACCESS = -2035;
inline constexpr HvxStatus NO_DELETE_ACCESS = -2036;
inline constexpr HvxStatus BAD_REC_COUNT = -2037;
inline constexpr HvxStatus BAD_REC_INTERVAL = -2038;
inline constexpr HvxStatus BAD_DIM_COUNT = -2039;
inline constexpr HvxStatus BAD_DIM_INTERVAL = -2040;
inline constexpr HvxStatus BAD_VAR_NUM = -2041;
inline constexpr HvxStatus BAD_ATTR_NUM = -2042;
inline constexpr HvxStatus BAD_ENTRY_NUM = -2043;
inline constexpr HvxStatus BAD_ATTR_NAME = -2044;
inline constexpr HvxStatus BAD_VAR_NAME = -2045;
inline constexpr HvxStatus NO_ATTR_SELECTED = -2046;
inline constexpr HvxStatus NO_ENTRY_SELECTED = -2047;
inline constexpr HvxStatus NO_VAR_SELECTED = -2048;
inline constexpr HvxStatus BAD_HVX_NAME = -2049;
inline constexpr HvxStatus DECSTATION_ENCODING_UNSUPPORTED = -2050;
inline constexpr HvxStatus CANNOT_CHANGE = -2051;
inline constexpr HvxStatus NO_STATUS_SELECTED = -2052;
inline constexpr HvxStatus NO_HVX_SELECTED = -2053;
inline constexpr HvxStatus READ_ONLY_DISTRIBUTION = -2054;
inline constexpr HvxStatus HVX_CLOSE_ERROR = -2055;
inline constexpr HvxStatus VAR_CLOSE_ERROR = -2056;
inline constexpr HvxStatus HP_ENCODING_UNSUPPORTED = -2057;
inline constexpr HvxStatus BAD_FNC_OR_ITEM = -2058;
inline constexpr HvxStatus CORRUPTED_V1_HVX = -2059;
inline constexpr HvxStatus ILLEGAL_ON_V1_HVX = -2060;
inline constexpr HvxStatus VQB_OPEN_ERROR = -2061;
inline constexpr HvxStatus VQB_CLOSE_ERROR = -2062;
inline constexpr HvxStatus V1_HVX_UNSUPPORTED = -2063;
inline constexpr HvxStatus IBMPC_ENCODING_UNSUPPORTED = -2064;
inline constexpr HvxStatus IBMRS_ENCODING_UNSUPPORTED = -2065;
inline constexpr HvxStatus HVX_CREATE_ERROR = -2066;
inline constexpr HvxStatus NO_SUCH_HVX = -2067;
inline constexpr HvxStatus VAR_CREATE_ERROR = -2068;
inline constexpr HvxStatus ENCODING12_UNSUPPORTED = -2069;
inline constexpr HvxStatus READ_ONLY_MODE = -2070;
inline constexpr HvxStatus ILLEGAL_IN_zMODE = -2071;
inline constexpr HvxStatus BAD_zMODE = -2072;
inline constexpr HvxStatus BAD_READONLY_MODE = -2073;
inline constexpr HvxStatus HVX_READ_ERROR = -2074;
inline constexpr HvxStatus HVX_WRITE_ERROR = -2075;
inline constexpr HvxStatus ILLEGAL_FOR_SCOPE = -2076;
inline constexpr HvxStatus NO_MORE_ACCESS = -2077;
inline constexpr HvxStatus DECALPHA_ENCODING_UNSUPPORTED = -2078;
inline constexpr HvxStatus BAD_DECODING = -2079;
inline constexpr HvxStatus HVX_INCOMPATIBLE = -2080;
inline constexpr HvxStatus BAD_NEGtoPOSfp0_MODE = -2081;

inline constexpr bool HvxIsError(HvxStatus s) { return s < -2000; }
inline constexpr bool HvxIsWarning(HvxStatus s) { return s < 0 && s >= -2000; }
inline constexpr bool HvxIsInfo(HvxStatus s) { return s > 0; }

// ---- Data types ------------------------------------------------------------------------------
using HvxDataType = std::int32_t;
inline constexpr HvxDataType INT1 = 1;
inline constexpr HvxDataType INT2 = 2;
inline constexpr HvxDataType INT4 = 4;
inline constexpr HvxDataType UINT1 = 11;
inline constexpr HvxDataType UINT2 = 12;
inline constexpr HvxDataType UINT4 = 14;
inline constexpr HvxDataType REAL4 = 21;
inline constexpr HvxDataType REAL8 = 22;
inline constexpr HvxDataType EPOCH = 31;
inline constexpr HvxDataType BYTE = 41;
inline constexpr HvxDataType FLOAT = 44;
inline constexpr HvxDataType DOUBLE = 45;
inline constexpr HvxDataType CHAR = 51;
inline constexpr HvxDataType UCHAR = 52;

// Bytes of one element of a data type code (1, 2, 4 or 8); 0 for a code that is no data type.
int HvxElementSize(HvxLong dataType);

// ---- EPOCH values ------------------------------------------------------------------------------
// An EPOCH value counts milliseconds since 0000-01-01 00:00:00.000 of the proleptic Gregorian
// calendar. The breakdown uses the value's magnitude (the sign is dropped), clamps it to the last
// millisecond of 9999-12-31 and reads a NaN as 0; a caller that shows the sign or refuses values
// that are not finite does so itself.
struct HvxEpochParts {
  long year, month, day, hour, minute, second, millisecond;
};
HvxEpochParts HvxBreakdownEpoch(double milliseconds);

// ---- Encodings (file) and decodings (delivered values: encoding + 50) --------------------------
using HvxEncoding = std::int32_t;
inline constexpr HvxEncoding NETWORK_ENCODING = 1;
inline constexpr HvxEncoding SUN_ENCODING = 2;
inline constexpr HvxEncoding VAX_ENCODING = 3;
inline constexpr HvxEncoding DECSTATION_ENCODING = 4;
inline constexpr HvxEncoding SGi_ENCODING = 5;
inline constexpr HvxEncoding IBMPC_ENCODING = 6;
inline constexpr HvxEncoding IBMRS_ENCODING = 7;
inline constexpr HvxEncoding HOST_ENCODING = 8;
inline constexpr HvxEncoding HP_ENCODING = 11;
inline constexpr HvxEncoding ENCODING12 = 12;
inline constexpr HvxEncoding DECALPHA_ENCODING = 13;

inline constexpr HvxEncoding NETWORK_DECODING = 51;
inline constexpr HvxEncoding SUN_DECODING = 52;
inline constexpr HvxEncoding VAX_DECODING = 53;
inline constexpr HvxEncoding DECSTATION_DECODING = 54;
inline constexpr HvxEncoding SGi_DECODING = 55;
inline constexpr HvxEncoding IBMPC_DECODING = 56;
inline constexpr HvxEncoding IBMRS_DECODING = 57;
inline constexpr HvxEncoding HOST_DECODING = 58;
inline constexpr HvxEncoding HP_DECODING = 61;
inline constexpr HvxEncoding DECODING12 = 62;
inline constexpr HvxEncoding DECALPHA_DECODING = 63;

// ---- Other codes of the request interface ------------------------------------------------------
inline constexpr HvxLong ROW_MAJOR = 1;
inline constexpr HvxLong COLUMN_MAJOR = 2;
inline constexpr HvxLong SINGLE_FILE = 1;
inline constexpr HvxLong MULTI_FILE = 2;
inline constexpr HvxLong GLOBAL_SCOPE = 1;
inline constexpr HvxLong VARIABLE_SCOPE = 2;
inline constexpr HvxLong GLOBAL_SCOPE_ASSUMED = 3;
inline constexpr HvxLong VARIABLE_SCOPE_ASSUMED = 4;
inline constexpr HvxLong VARY = -1;
inline constexpr HvxLong NOVARY = 0;

// ---- The call ----------------------------------------------------------------------------------
// One argument of a request list, tagged with its kind.
struct HvxArg {
  enum class Kind : std::uint8_t {
    Long,      // a 32-bit number or code
    CStr,      // const char*: a name in
    Str,       // char*: a character buffer out
    Ptr,       // void* (and any other mutable data pointer): a value buffer out
    CPtr,      // const void* (and any other const data pointer): a value buffer in
    LongPtr,   // HvxLong*: a long or an array of longs out
    CLongPtr,  // const HvxLong*: an array of longs in
    Id,        // HvxId: a file handle in
    IdPtr,     // HvxId*: a file handle out
    Invalid,   // an integer that does not fit in 32 bits
  };
  Kind kind;
  union {
    HvxLong l;
    const char* cs;
    char* s;
    void* p;
    const void* cp;
    HvxLong* lp;
    const HvxLong* clp;
    HvxId id;
    HvxId* idp;
  };
};

namespace hvx_detail {
template <class T>
constexpr HvxArg MakeArg(T v) {
  HvxArg a{};
  if constexpr (std::is_same_v<T, HvxId>) {
    a.kind = HvxArg::Kind::Id;
    a.id = v;
  } else if constexpr (std::is_same_v<T, HvxId*>) {
    a.kind = HvxArg::Kind::IdPtr;
    a.idp = v;
  } else if constexpr (std::is_same_v<T, HvxLong*>) {
    a.kind = HvxArg::Kind::LongPtr;
    a.lp = v;
  } else if constexpr (std::is_same_v<T, const HvxLong*>) {
    a.kind = HvxArg::Kind::CLongPtr;
    a.clp = v;
  } else if constexpr (std::is_same_v<T, char*>) {
    a.kind = HvxArg::Kind::Str;
    a.s = v;
  } else if constexpr (std::is_same_v<T, const char*>) {
    a.kind = HvxArg::Kind::CStr;
    a.cs = v;
  } else if constexpr (std::is_same_v<T, std::nullptr_t>) {
    a.kind = HvxArg::Kind::Ptr;
    a.p = nullptr;
  } else if constexpr (std::is_pointer_v<T> && std::is_const_v<std::remove_pointer_t<T>>) {
    a.kind = HvxArg::Kind::CPtr;
    a.cp = static_cast<const void*>(v);
  } else if constexpr (std::is_pointer_v<T>) {
    a.kind = HvxArg::Kind::Ptr;
    a.p = static_cast<void*>(v);
  } else if constexpr (std::is_enum_v<T>) {
    return MakeArg(static_cast<std::underlying_type_t<T>>(v));
  } else {
    static_assert(std::is_integral_v<T>, "HvxCall takes integers and pointers only");
    if constexpr (std::is_same_v<T, bool>) {
      a.kind = HvxArg::Kind::Invalid;
    } else if (std::in_range<HvxLong>(v)) {
      a.kind = HvxArg::Kind::Long;
      a.l = static_cast<HvxLong>(v);
    } else {
      a.kind = HvxArg::Kind::Invalid;
    }
  }
  return a;
}
}  // namespace hvx_detail

// Walks an explicit list of n tagged arguments (the first is the first operation code).
HvxStatus HvxCallList(const HvxArg* args, std::size_t n);

template <class First, class... Rest>
HvxStatus HvxCall(First first, Rest... rest) {
  const HvxArg list[] = {hvx_detail::MakeArg(first), hvx_detail::MakeArg(rest)...};
  return HvxCallList(list, 1 + sizeof...(Rest));
}

// ---- Listing entries -------------------------------------------------------------------------
// The library answers for one entry number at a time, so listing an attribute's entries means
// searching the numbers.

// The entry numbers searched at most. The largest number is the file's own claim, and a
// damaged file may claim one near 2^31 while holding a single entry.
inline constexpr HvxLong HVX_MOST_SEARCHED_ENTRY_NUMBERS = HvxLong{1} << 16;

// The existing entries of attribute `attribute` of the open file `id`, in increasing number:
// maxItem and countItem are the attribute's items for the largest entry number and the entry
// count of the kind (ITEM_ATTR_MAXGENTRY and ITEM_ATTR_NUMGENTRIES, ...), existenceItem its
// entries' existence item (ITEM_GENTRY_EXISTENCE, ...). The search ends once every entry is
// found, and after HVX_MOST_SEARCHED_ENTRY_NUMBERS numbers at most; cutShort, when given, says
// whether entries were left unfound there. Returns the status of the attribute's query.
inline HvxStatus HvxEntryNumbers(HvxId id, HvxLong attribute, HvxLong maxItem, HvxLong countItem, HvxLong existenceItem,
                                 std::vector<HvxLong>& numbers, bool* cutShort = nullptr) {
  numbers.clear();
  if (cutShort) *cutShort = false;
  HvxLong last = -1, count = 0;
  const HvxStatus status =
      HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ATTR, attribute, OP_GET, maxItem, &last, countItem, &count, OP_END);
  if (HvxIsError(status)) return status;
  for (HvxLong e = 0; e <= last && static_cast<HvxLong>(numbers.size()) < count && e < HVX_MOST_SEARCHED_ENTRY_NUMBERS;
       ++e) {
    if (HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ATTR, attribute, OP_CONFIRM, existenceItem, e, OP_END) == HVX_OK) {
      numbers.push_back(e);
    }
  }
  if (cutShort) *cutShort = static_cast<HvxLong>(numbers.size()) < count && last >= HVX_MOST_SEARCHED_ENTRY_NUMBERS;
  return status;
}
