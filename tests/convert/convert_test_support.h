// Shared helpers of the converter tests: where the data lie, reading HVX grids and entries
// through HvxCall, and writing small netCDF files through the netCDF library.
#pragma once

#include <netcdf.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "hvxlib/hvx.h"

// The netCDF files of the ferret-datasets package, and the project's copies of the HVX files
// an independent writer made from them.
inline std::string FerretFile(const std::string& name) { return std::string(ZEPH_FERRET_DATA) + "/" + name; }
inline std::string ReferenceFile(const std::string& name) { return std::string(ZEPH_TEST_DATA) + "/" + name; }

// The HVX name of a file path: without its ".hvx".
inline std::string HvxName(const std::string& path) {
  const bool hasExtension = path.size() > 4 && (path.compare(path.size() - 4, 4, ".hvx") == 0 ||
                                                path.compare(path.size() - 4, 4, ".HVX") == 0);
  return hasExtension ? path.substr(0, path.size() - 4) : path;
}

class OpenHvx {
 public:
  explicit OpenHvx(const std::string& path) {
    status_ = HvxCall(OP_OPEN, ITEM_HVX, HvxName(path).c_str(), &id_, OP_END);
  }
  ~OpenHvx() {
    if (!HvxIsError(status_)) HvxCall(OP_SELECT, ITEM_HVX, id_, OP_CLOSE, ITEM_HVX, OP_END);
  }
  OpenHvx(const OpenHvx&) = delete;
  OpenHvx& operator=(const OpenHvx&) = delete;
  bool ok() const { return !HvxIsError(status_); }
  HvxId id() const { return id_; }

  // The zVariable's number, -1 when there is none of that name.
  HvxLong Var(const std::string& name) const {
    HvxLong n = -1;
    return HvxIsError(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_GET, ITEM_ZVAR_NUMBER, name.c_str(), &n, OP_END)) ? -1 : n;
  }
  HvxLong Get(HvxLong var, HvxLong item) const {
    HvxLong v = 0;
    HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, var, OP_GET, item, &v, OP_END);
    return v;
  }
  std::vector<HvxLong> DimSizes(HvxLong var) const {
    HvxLong n = 0, sizes[HVX_MAX_DIMS] = {};
    HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, var, OP_GET, ITEM_ZVAR_NUMDIMS, &n, ITEM_ZVAR_DIMSIZES, sizes, OP_END);
    return std::vector<HvxLong>(sizes, sizes + n);
  }

  // One record of a 2-D zVariable whose values are Ts as rows x columns values in row order,
  // read a row at a time (so the file's majority does not matter).
  template <class T>
  std::vector<T> GridOf(HvxLong var, HvxLong record) const {
    const std::vector<HvxLong> sizes = DimSizes(var);
    EXPECT_EQ(HvxElementSize(Get(var, ITEM_ZVAR_DATATYPE)), static_cast<int>(sizeof(T)));
    std::vector<T> values(static_cast<std::size_t>(sizes[0] * sizes[1]));
    const HvxLong counts[] = {1, sizes[1]}, intervals[] = {1, 1};
    for (HvxLong row = 0; row < sizes[0]; ++row) {
      const HvxLong indices[] = {row, 0};
      const HvxStatus s = HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, var, ITEM_ZVAR_RECNUMBER, record,
                                  ITEM_ZVAR_RECCOUNT, 1, ITEM_ZVAR_RECINTERVAL, 1, ITEM_ZVAR_DIMINDICES, indices,
                                  ITEM_ZVAR_DIMCOUNTS, counts, ITEM_ZVAR_DIMINTERVALS, intervals, OP_GET,
                                  ITEM_ZVAR_HYPERDATA, static_cast<void*>(&values[row * sizes[1]]), OP_END);
      EXPECT_FALSE(HvxIsError(s)) << "row " << row << " of record " << record;
    }
    return values;
  }
  // One record of a 2-D REAL4 zVariable.
  std::vector<float> Grid(HvxLong var, HvxLong record) const { return GridOf<float>(var, record); }
  // The first value of a record of a label variable, as a double (REAL4, REAL8 or EPOCH).
  double Label(HvxLong var, HvxLong record) const {
    const HvxLong zero[] = {0};
    double value8 = 0;
    float value4 = 0;
    const HvxLong type = Get(var, ITEM_ZVAR_DATATYPE);
    void* buffer = type == REAL4 ? static_cast<void*>(&value4) : static_cast<void*>(&value8);
    HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, var, ITEM_ZVAR_RECNUMBER, record, ITEM_ZVAR_DIMINDICES, zero, OP_GET,
            ITEM_ZVAR_DATA, buffer, OP_END);
    return type == REAL4 ? value4 : value8;
  }
  // The variable's entry of a variable-scope attribute as a double; NaN when there is none.
  double Number(const std::string& attribute, HvxLong var) const {
    HvxLong attr = -1, type = 0;
    unsigned char bytes[8] = {};
    if (HvxIsError(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_GET, ITEM_ATTR_NUMBER, attribute.c_str(), &attr, OP_END)) ||
        HvxIsError(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ATTR, attr, ITEM_ZENTRY, var, OP_GET, ITEM_ZENTRY_DATATYPE,
                           &type, ITEM_ZENTRY_DATA, static_cast<void*>(bytes), OP_END)))
      return NAN;
    switch (type) {
      case REAL4: {
        float f;
        std::memcpy(&f, bytes, 4);
        return f;
      }
      case REAL8: {
        double d;
        std::memcpy(&d, bytes, 8);
        return d;
      }
      case INT2: {
        std::int16_t i;
        std::memcpy(&i, bytes, 2);
        return i;
      }
      case UINT1: return bytes[0];
      case UINT2: {
        std::uint16_t i;
        std::memcpy(&i, bytes, 2);
        return i;
      }
      default: return NAN;
    }
  }
  // A text entry (entry 0 of a global attribute, or the variable's).
  std::string Text(const std::string& attribute, HvxLong var = -1) const {
    HvxLong attr = -1, elems = 0;
    std::vector<char> text(1 << 17);
    const HvxLong item = var < 0 ? ITEM_GENTRY : ITEM_ZENTRY;
    if (HvxIsError(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_GET, ITEM_ATTR_NUMBER, attribute.c_str(), &attr, OP_END)) ||
        HvxIsError(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ATTR, attr, item, var < 0 ? 0 : var, OP_GET,
                           var < 0 ? ITEM_GENTRY_NUMELEMS : ITEM_ZENTRY_NUMELEMS, &elems,
                           var < 0 ? ITEM_GENTRY_DATA : ITEM_ZENTRY_DATA, text.data(), OP_END)))
      return {};
    return std::string(text.data(), static_cast<std::size_t>(elems));
  }

 private:
  HvxId id_ = nullptr;
  HvxStatus status_ = NO_SUCH_HVX;
};

// Fails the test when a netCDF call fails.
#define NC_CHECK(call) ASSERT_EQ((call), NC_NOERR) << #call
