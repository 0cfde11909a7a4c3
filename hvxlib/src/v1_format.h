// The layout of a version-1 file set: the main file NAME.HVX, the header file NAME.VQB with the
// attributes and their entries, and one value file per variable, NAME.V01, NAME.V02, ...
//
// Every integer field of the main and header files is a signed 32-bit little-endian number;
// names and type names are 8-byte fields. Values are in VAX encoding.
#pragma once

#include "private_header.h"

#include <cstdint>
#include <string>

#include "hvxlib/hvx.h"

namespace hvx {

// Main file.
inline constexpr std::int32_t V1_DIM_SIZES_OFFSET = 1576;  // ten sizes, rNumDims, NrVars, records
inline constexpr std::int32_t V1_DESCRIPTORS_OFFSET = 1728;
inline constexpr std::int32_t V1_DESCRIPTOR_SIZE = 156;
inline constexpr int V1_DIMS = 10;

// Offsets inside one variable descriptor.
inline constexpr int V1_VAR_TYPE_NAME = 0;
inline constexpr int V1_VAR_RECVARY = 48;
inline constexpr int V1_VAR_DIMVARYS = 52;
inline constexpr int V1_VAR_NUMELEMS = 144;
inline constexpr int V1_VAR_NAME = 148;

// Header file: four words, then the items. Each item has a 12-byte head; an attribute item
// has a 24-byte body, an entry item the value size of its attribute.
inline constexpr int V1_HEADER_WORDS = 4;
inline constexpr int V1_ITEM_HEAD_SIZE = 12;
inline constexpr int V1_ATTR_BODY_SIZE = 24;

inline constexpr int V1_NAME_WIDTH = 8;

// The data type a type name stands for (all 8 bytes compared, trailing blanks included), or 0
// for a type name that is not one of the six.
HvxDataType V1DataType(const char* typeName);

// "NAME.V01" for variable 0: the variable's number plus one, at least two digits.
std::string V1ValueFileName(const std::string& keptName, std::int32_t varNumber);
std::string V1HeaderFileName(const std::string& keptName);  // "NAME.VQB"

// The copyright text a version-1 file reports.
inline constexpr char V1_COPYRIGHT_TEXT[] = "\nNo copyright text for a Version 1.1 HVX\n";

}  // namespace hvx
