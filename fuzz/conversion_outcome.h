// What every netCDF import fuzz target asks of a conversion's outcome: one that reports
// success leaves an HVX file that opens; one that fails leaves nothing in its folder.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "convert/netcdf_to_hvx.h"
#include "hvxlib/hvx.h"

// Converts input into folder with options and aborts, naming target, when the outcome breaks
// the rule above.
inline void CheckNetcdfConversion(const char* target, const std::string& input, const std::string& folder,
                                  const ConversionOptions& options) {
  const ConversionResult result = ConvertNetcdfToHvx(input, folder + "/out", options);
  std::string finding;
  std::error_code ec;
  if (result.ok) {
    std::string name = result.output;
    if (name.size() > 4) name.resize(name.size() - 4);  // without ".hvx"
    HvxId id = nullptr;
    const HvxStatus s = HvxCall(OP_OPEN, ITEM_HVX, name.c_str(), &id, OP_END);
    if (HvxIsError(s)) finding = "the converted file does not open: " + std::to_string(s);
    HvxCall(OP_SELECT, ITEM_HVX, id, OP_CLOSE, ITEM_HVX, OP_END);
  } else if (!std::filesystem::is_empty(folder, ec)) {
    finding = "a failed conversion left files behind: " + result.error;
  }
  if (finding.empty()) return;
  std::fprintf(stderr, "%s finding: %s\n", target, finding.c_str());
  std::abort();
}
