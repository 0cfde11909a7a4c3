// New descriptors: a new file created on disk, new variables (with their value files in the
// multi-file form) and new attributes, each placed at EOF and linked at the end of its chain.
// Their records reach the file when the descriptors are written back at close.
#pragma once

#include "private_header.h"

#include <string>

#include "descriptors.h"

namespace hvx {

// Creates NAME.HVX (kept name plus ".HVX") in the resolved folder, opens it for reading and
// writing with 25 buffers and makes the descriptor of a new file. HVX_CREATE_ERROR when the
// file cannot be created, BAD_MALLOC without memory. The caller has checked the arguments and
// that no such file exists.
HvxStatus CreateHvxFile(const std::string& kept, HvxLong numDims, const HvxLong* sizes, HvxFile*& out);

struct NewVariable {
  VarKind kind = VarKind::Z;
  std::string name;
  HvxDataType dataType = 0;
  HvxLong numElems = 1;
  HvxLong numDims = 0;             // zVariables; rVariables take the file's
  const HvxLong* sizes = nullptr;  // zVariables
  HvxLong recVary = 0;
  const HvxLong* dimVarys = nullptr;
};

// Adds the variable (the caller has checked everything and gained write access). In the
// multi-file form its value file is created first (VAR_CREATE_ERROR, nothing changed).
HvxStatus AddVariable(HvxFile& f, const NewVariable& spec, HvxVariable*& out);

// Adds an attribute of the scope (checked by the caller).
HvxStatus AddAttribute(HvxFile& f, const std::string& name, HvxLong scope, HvxAttribute*& out);

}  // namespace hvx
