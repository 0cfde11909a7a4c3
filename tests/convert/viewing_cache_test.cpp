// netCDF files recognised by their content, converted into a cache folder once and reused
// while unchanged.
#include "convert/viewing_cache.h"

#include <netcdf.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "convert_test_support.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> Listing(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// A netCDF-4 file named like something else.
void WriteNetcdf4(const std::string& path) {
  int nc = -1, y = -1, x = -1, v = -1;
  NC_CHECK(nc_create(path.c_str(), NC_CLOBBER | NC_NETCDF4, &nc));
  NC_CHECK(nc_def_dim(nc, "y", 3, &y));
  NC_CHECK(nc_def_dim(nc, "x", 4, &x));
  const int dims[] = {y, x};
  NC_CHECK(nc_def_var(nc, "field", NC_INT, 2, dims, &v));
  NC_CHECK(nc_enddef(nc));
  const int values[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  NC_CHECK(nc_put_var_int(nc, v, values));
  NC_CHECK(nc_close(nc));
}

TEST(ViewingCache, RecognisesNetcdfByContent) {
  TempDir dir;
  fs::copy_file(FerretFile("etopo60.cdf"), dir.File("relief.dat"));
  WriteNetcdf4(dir.File("field.grid"));
  std::ofstream(dir.File("fake.nc")) << "CDF\x01 but nothing after it";
  std::ofstream(dir.File("hdf.nc")) << "\x89HDF\r\n\x1a\n and nothing else";
  std::ofstream(dir.File("empty.nc"));
  EXPECT_TRUE(IsNetcdfFile(dir.File("relief.dat")));
  EXPECT_TRUE(IsNetcdfFile(dir.File("field.grid")));
  EXPECT_FALSE(IsNetcdfFile(dir.File("fake.nc")));
  EXPECT_FALSE(IsNetcdfFile(dir.File("hdf.nc")));
  EXPECT_FALSE(IsNetcdfFile(dir.File("empty.nc")));
  EXPECT_FALSE(IsNetcdfFile(dir.File("missing.nc")));
  EXPECT_FALSE(IsNetcdfFile(ReferenceFile("etopo60.hvx")));
}

TEST(ViewingCache, ConvertsOnceAndAgainWhenTheInputChanges) {
  TempDir dir;
  const std::string input = dir.File("Relief 60.cdf");
  const std::string cache = dir.File("cache/zeph");
  fs::copy_file(FerretFile("etopo60.cdf"), input);

  const ViewingConversion first = ConvertForViewing(input, cache);
  ASSERT_TRUE(first.ok) << first.error;
  EXPECT_FALSE(first.reused);
  EXPECT_EQ(first.conversion.variables, std::vector<std::string>{"ROSE"});
  EXPECT_EQ(fs::path(first.hvxPath).parent_path(), fs::path(cache));
  EXPECT_EQ(fs::path(first.hvxPath).extension(), ".hvx");
  EXPECT_EQ(fs::path(first.hvxPath).filename().string().rfind("relief_60-", 0), 0u) << first.hvxPath;
  {
    OpenHvx file(first.hvxPath);
    ASSERT_TRUE(file.ok());
    EXPECT_GE(file.Var("ROSE"), 0);
  }

  // Unchanged: the same file, not written again.
  const auto written = fs::last_write_time(first.hvxPath);
  const ViewingConversion second = ConvertForViewing(input, cache);
  ASSERT_TRUE(second.ok);
  EXPECT_TRUE(second.reused);
  EXPECT_EQ(second.hvxPath, first.hvxPath);
  EXPECT_EQ(fs::last_write_time(first.hvxPath), written);

  // Another input of the same name elsewhere has its own entry.
  fs::create_directory(dir.File("other"));
  fs::copy_file(FerretFile("etopo60.cdf"), dir.File("other/Relief 60.cdf"));
  const ViewingConversion other = ConvertForViewing(dir.File("other/Relief 60.cdf"), cache);
  ASSERT_TRUE(other.ok);
  EXPECT_NE(other.hvxPath, first.hvxPath);

  // Changed (new contents and time): converted again, the old conversion removed, the other
  // input's kept.
  fs::copy_file(FerretFile("etopo120.cdf"), input, fs::copy_options::overwrite_existing);
  fs::last_write_time(input, written + std::chrono::seconds(5));
  const ViewingConversion third = ConvertForViewing(input, cache);
  ASSERT_TRUE(third.ok) << third.error;
  EXPECT_FALSE(third.reused);
  EXPECT_NE(third.hvxPath, first.hvxPath);
  EXPECT_EQ(Listing(cache), (std::set<std::string>{fs::path(third.hvxPath).filename().string(),
                                                   fs::path(other.hvxPath).filename().string()}));
  OpenHvx file(third.hvxPath);
  ASSERT_TRUE(file.ok());
  EXPECT_EQ(file.DimSizes(file.Var("ROSE")), (std::vector<HvxLong>{90, 180}));
}

TEST(ViewingCache, AFailedConversionLeavesNoEntry) {
  TempDir dir;
  const std::string input = dir.File("cut.nc");
  {
    std::ifstream in(FerretFile("etopo60.cdf"), std::ios::binary);
    std::string head(1000, '\0');
    in.read(head.data(), 1000);
    std::ofstream(input, std::ios::binary) << head;
  }
  const ViewingConversion result = ConvertForViewing(input, dir.File("cache"));
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("truncated"), std::string::npos) << result.error;
  EXPECT_TRUE(Listing(dir.File("cache")).empty());
}

// A damaged netCDF-4 file on which the HDF5 library faults (found by fuzzing): the conversion
// runs in a child process, so the caller lives on, is told the file cannot be converted, and
// nothing is left in the cache folder.
TEST(ViewingCache, ALibraryFaultEndsOnlyTheConversion) {
  TempDir dir;
  const std::string input = dir.File("damaged.nc");
  {
    // The fuzz input's first byte chose the conversion's options; the file is the rest.
    std::ifstream in(ZEPH_LIBRARY_FAULT_INPUT, std::ios::binary);
    in.ignore(1);
    std::ofstream(input, std::ios::binary) << in.rdbuf();
  }
  const ViewingConversion result = ConvertForViewing(input, dir.File("cache"));
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.error.empty());
  EXPECT_EQ(result.error.find("Unknown file format"), std::string::npos) << result.error;
  EXPECT_TRUE(Listing(dir.File("cache")).empty());
}

// A Zarr store whose array metadata names no chunks (found by fuzzing): the netCDF library
// faults on it while it gives up opening it. Recognising the store does not open it, so the
// viewer lives on; the conversion, in a child, fails with a message.
TEST(ViewingCache, ADamagedZarrStoreIsRecognisedWithoutOpeningIt) {
  TempDir dir;
  const std::string store = dir.File("damaged.zarr");
  fs::create_directories(store + "/v");
  std::ofstream(store + "/.zgroup") << R"({"zarr_format": 2})";
  std::ofstream(store + "/.zattrs") << R"({"_ARRAY_DIMENSIONS": ["y", "x"]})";
  std::ofstream(store + "/v/.zattrs") << R"({"_ARRAY_DIMENSIONS": ["y", "x"]})";
  std::ofstream(store + "/v/.zarray")
      << R"({"chwnks": [3": {"id": "blosc", "cname": "lz4"}, "dtype": "<f4", "fill_value": null, )"
      << R"("filters": null, "orderrs": null, "order": "C", "shape": [3, 4], "zarr_format": 2})";
  std::ofstream(store + "/v/0.0", std::ios::binary) << std::string(48, '\0');
  EXPECT_TRUE(IsNetcdfFile(store));
  const ViewingConversion result = ConvertForViewing(store, dir.File("cache"));
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.error.empty());
  EXPECT_TRUE(Listing(dir.File("cache")).empty());
}

}  // namespace
