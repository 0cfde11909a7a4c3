/*
 * Keeps the texts in a fixed array indexed by TextId, and LoadText returns them after a bounds
 * check.
 */
#include "report/string_table.h"

namespace {

// Entries must follow the TextId numbers in order, since the id is the index. With TEXT_COUNT as
// the size, a longer list fails to compile and a shorter one leaves the last ids null.
const char* const STRINGS[TEXT_COUNT] = {
    "argument domain error",
    "argument singularity ",
    "overflow range error ",
    "underflow range error",
    "total loss of significance",
    "partial loss of significance",
    "Cannot equalize a selected area\nwith Fit-to-Window View option enabled\n\n"
    "You must deselect this option to perform this operation",
    "Cannot equalize a selected area\nwith Flip/Mirror View options enabled\n\n"
    "You must select the View/Normal menu option to perform this operation",
    "Selected area must be within the image region to crop",
    "Invalid lat. or lon. for \"%s\" rendering style\n"
    "Please select variables from the Play Panel or Setup Menu",
    "%s variable must be 2-dimensional or greater.\nCurrently cannot handle %ld dimensions",
    "Only 2 dimensional HVXs are supported with this version of ZEPH\n\n"
    "Only the first two dimensions of this %ld dimensional HVX will be displayed.  "
    "Other dimensions are ignored.",
    "Warning: HVX minimum attribute value for %s is greater than its maximum value",
    "Invalid HVX variable for pseudocolor.\nPlease choose one from the Play Panel or Setup Menu",
    "Can not find attributes SCALEMIN or VALIDMIN for \"%s\"",
    "Can not find attributes SCALEMAX or VALIDMAX for \"%s\"",
    "Error allocating %lu bytes for %s. Try to increase memory limits",
    "\nFile already exists\n\nReplace existing file?",
    "Cannot open or create palette file ",
    "Unable to write palette ",
    "Unable to read palette ",
    "Cannot open palette file ",
};

}  // namespace

const char* LoadText(int id) {
  // Rejects TEXT_NONE (-1) and TEXT_COUNT (22) alike, giving null rather than reading outside the
  // array.
  if (id < 0 || id >= TEXT_COUNT) return nullptr;
  return STRINGS[id];
}
