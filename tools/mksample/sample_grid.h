// Sample HVX files, written through the library's public interface alone (for mksample, the
// tests and the benchmarks): a global latitude-longitude grid with LAT and LON zVariables (two dimensions, no record
// variance), a data zVariable that varies from record to record, and the attributes the program reads ("TITLE",
// "FIELDNAM", "VALIDMIN", "VALIDMAX", "SCALEMIN", "SCALEMAX" and optionally "FILLVAL").
#pragma once

#include <string>

#include "hvxlib/hvx.h"

struct GridOptions {
  HvxDataType dataType = REAL4;  // of the data zVariable
  bool rowMajor = true;
  bool singleFile = false;
  HvxEncoding encoding = HOST_ENCODING;
  std::string title = "Sample global grid";
  std::string dataName = "TEMP";
  std::string fieldName = "Surface temperature";
  bool fillValues = false;  // store "FILLVAL" and put it into some cells
  double fill = -9999;
  double validMin = 200, validMax = 320;
  double scaleMin = 220, scaleMax = 300;
};

// Writes the grid file named `path` (as OP_CREATE takes it: no extension) with rows x cols
// cells and `records` records of the data variable. Returns HVX_OK or the first failing
// status; a file that already exists is refused with HVX_EXISTS.
HvxStatus WriteGlobalGrid(const std::string& path, int rows, int cols, int records, const GridOptions& options = {});

// Cell centres, from the north-west corner: latitude 90 - (row + 0.5) * 180 / rows, longitude
// -180 + (col + 0.5) * 360 / cols.
double GridLatitude(int row, int rows);
double GridLongitude(int col, int cols);
// The value written into the data variable (before it is turned into the data type), and
// whether the cell holds the fill value instead.
double GridValue(int record, int row, int col, int rows, int cols);
bool GridIsFill(int record, int row, int col, const GridOptions& options);
