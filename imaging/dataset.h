// The open HVX file of a program: its handle and the few facts the image pipeline needs, and
// small readers that turn an attribute entry or one variable value into text or a real.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hvxlib/hvx.h"

// Longest path (a longer one is refused) and title (a longer one is cut) a dataset keeps, in
// bytes.
inline constexpr std::size_t DATASET_PATH_MAX = 255;
inline constexpr std::size_t DATASET_TITLE_MAX = 255;

struct Dataset {
  std::string path;                     // chosen path, cut at its last "."; the library adds its extensions
  std::string baseName;                 // DatasetBaseName: after the last "\" or "/", cut at its last "."
  std::string title;                    // entry 0 of the global attribute "TITLE", at most 255 characters
  std::string sourceFile;               // the file the user chose when what is open is its conversion (a
                                        // netCDF file); empty for an HVX file opened as it is
  HvxId handle = nullptr;               // not cleared by CloseDataset
  bool handleValid = false;             // set once the library opened the file
  bool ready = false;                   // set once shape and counts were read
  HvxLong numDims = 0;                  // of the file's rVariables (each image reads its variable's own)
  HvxLong dimSizes[HVX_MAX_DIMS] = {};  // [0] rows, [1] columns of every grid read
  HvxLong encoding = 0;
  HvxLong majority = 0;      // ROW_MAJOR or COLUMN_MAJOR
  HvxLong lastRecord = 0;    // largest record number over all variables
  HvxLong numVariables = 0;  // rVariables and zVariables together (zMode 1)
  HvxLong numAttributes = 0;
};

// Opens the file (zMode 1, read-only mode) and reads its title, shape and counts. Returns the
// status of the first failing request, or of the last one; d.ready tells whether the file can
// be used. A path longer than DATASET_PATH_MAX characters is refused with BAD_HVX_NAME before
// anything is opened. Never closes a previous file itself.
HvxStatus OpenDataset(Dataset& d, const char* path);

// Closes the file, clears the flags and sets the last record 0. Returns the library's close
// status.
HvxStatus CloseDataset(Dataset& d);

// The first value of attribute's entry for variable v (entry 0 of a global attribute) as text,
// at most capacity characters.
HvxStatus ReadAttributeText(const Dataset& d, HvxLong variable, const char* attribute, std::string& out,
                            std::size_t capacity);

// The first element of attribute's entry for the named variable as a 32-bit real. out is
// written only when the result is not negative.
HvxStatus ReadAttributeReal(const Dataset& d, const char* variable, const char* attribute, float& out);

// The first value of the named variable at the record (all dimension indices 0) as text, at
// most capacity characters.
HvxStatus ReadVariableValueText(const Dataset& d, const char* variable, HvxLong record, std::string& out,
                                std::size_t capacity);

// The name of variable v (zMode 1 numbering) without trailing blanks, or the library's error
// status.
HvxStatus ReadVariableName(const Dataset& d, HvxLong v, std::string& name);

// Variable v's "FILLVAL" entry as a 32-bit real: the value that marks a missing cell; nothing
// when it has none.
std::optional<float> FillValueOf(const Dataset& d, HvxLong variable);

// A name as it is shown and compared: without trailing blanks. Version-1 files store names
// padded with blanks to 8 characters; the library ignores trailing blanks when it compares.
std::string TrimTrailingBlanks(std::string name);

// Formats the first element of values (n elements of type) into out, at most capacity
// characters. A character type gives its first min(n, capacity) characters. An unknown type
// leaves "Bad HVX Type %ld" and returns BAD_DATA_TYPE.
HvxStatus FormatValue(HvxDataType type, const void* values, HvxLong n, std::string& out, std::size_t capacity);

// The EPOCH breakdown: milliseconds since 0000-01-01 00:00:00.000 (magnitude; clamped to the
// last millisecond of 9999-12-31) as "%4ld %02ld/%02ld %02ld:%02ld:%02ld".
std::string FormatEpoch(double milliseconds);
