// Classic netCDF headers the netCDF library would take as they are: names longer than its name
// buffers (a name would overrun the buffer it is copied into), attribute values and lists said
// to reach past the end of the file, data types the format does not have. The converter
// refuses such a file before the library reads it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <netcdf.h>

#include "convert/netcdf_to_hvx.h"
#include "support/hvx_builder.h"
#include "support/temp_dir.h"

namespace {

void Put32(Bytes& b, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
}

void PutName(Bytes& b, std::size_t length) {
  Put32(b, static_cast<std::uint32_t>(length));
  b.insert(b.end(), (length + 3) / 4 * 4, 'a');
}

// A CDF-1 file: one dimension "x" of 2, one global text attribute and one float variable of
// that dimension with its two values; one of the three names is `length` characters long (none
// for -1), the attribute claims attributeValues characters, the list `variables` variables
// and the variable is of variableType.
Bytes ClassicFile(int longName, std::size_t length, std::uint32_t attributeValues = 2, std::uint32_t variables = 1,
                  std::uint32_t variableType = 5) {
  Bytes b = {'C', 'D', 'F', 1};
  Put32(b, 0);     // numrecs
  Put32(b, 0x0A);  // dimensions
  Put32(b, 1);
  PutName(b, longName == 0 ? length : 1);
  Put32(b, 2);
  Put32(b, 0x0C);  // global attributes
  Put32(b, 1);
  PutName(b, longName == 1 ? length : 5);
  Put32(b, 2);  // NC_CHAR
  Put32(b, attributeValues);
  b.insert(b.end(), {'h', 'i', 0, 0});
  Put32(b, 0x0B);  // variables
  Put32(b, variables);
  PutName(b, longName == 2 ? length : 1);
  Put32(b, 1);
  Put32(b, 0);  // dimension id
  Put32(b, 0);  // no attributes
  Put32(b, 0);
  Put32(b, variableType);                              // NC_FLOAT
  Put32(b, 8);                                         // vsize
  Put32(b, static_cast<std::uint32_t>(b.size() + 4));  // begin: right after the header
  for (int k = 0; k < 8; ++k) b.push_back(0);
  return b;
}

TEST(ClassicNames, ANameLongerThanTheLibraryBuffersIsRefused) {
  for (int longName : {0, 1, 2}) {
    TempDir dir;
    const std::string input = dir.path() + "/long.nc";
    WriteFileBytes(input, ClassicFile(longName, 2051));
    const auto result = ConvertNetcdfToHvx(input, dir.path() + "/out/x", {});
    EXPECT_FALSE(result.ok) << longName;
    EXPECT_NE(result.error.find(nc_strerror(NC_EMAXNAME)), std::string::npos) << longName << ": " << result.error;
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "/out/x.hvx")) << longName;
  }
}

// Attribute values and a variable list that cannot fit in the file.
TEST(ClassicNames, ClaimsBeyondTheFileAreRefused) {
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {{1u << 30, 1}, {2, 0x036c6174}};
  for (const auto& [values, variables] : cases) {
    TempDir dir;
    const std::string input = dir.path() + "/claims.nc";
    WriteFileBytes(input, ClassicFile(-1, 0, values, variables));
    const auto result = ConvertNetcdfToHvx(input, dir.path() + "/x", {});
    EXPECT_FALSE(result.ok) << values;
    EXPECT_NE(result.error.find(nc_strerror(NC_ETRUNC)), std::string::npos) << values << ": " << result.error;
  }
}

// A type of later formats (NC_STRING) in a CDF-1 header: the library divides by its element
// size, 0.
TEST(ClassicNames, ATypeTheFormatDoesNotHaveIsRefused) {
  TempDir dir;
  const std::string input = dir.path() + "/type.nc";
  WriteFileBytes(input, ClassicFile(-1, 0, 2, 1, NC_STRING));
  const auto result = ConvertNetcdfToHvx(input, dir.path() + "/x", {});
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find(nc_strerror(NC_EBADTYPE)), std::string::npos) << result.error;
}

TEST(ClassicNames, NamesUpToTheLimitAreRead) {
  TempDir dir;
  const std::string input = dir.path() + "/limit.nc";
  WriteFileBytes(input, ClassicFile(0, 256));
  const auto result = ConvertNetcdfToHvx(input, dir.path() + "/x", {});
  EXPECT_EQ(result.error.find(nc_strerror(NC_EMAXNAME)), std::string::npos) << result.error;
}

// A record count and a record size whose product passes 64 bits (4,026,531,840 records of
// 8,589,934,588 bytes, in a file of 112 bytes): the file is refused as truncated. The size
// used to wrap round to a small number, and the file was taken as complete.
TEST(ClassicNames, ContentsTooLargeToCountAreRefusedAsTruncated) {
  Bytes b = {'C', 'D', 'F', 1};
  Put32(b, 0xF0000000);  // numrecs
  Put32(b, 0x0A);        // dimensions: t (the record dimension) and x
  Put32(b, 2);
  PutName(b, 1);
  Put32(b, 0);
  PutName(b, 1);
  b[b.size() - 4] = 'x';  // named "x"
  Put32(b, 0x7FFFFFFF);
  Put32(b, 0);  // no global attributes
  Put32(b, 0);
  Put32(b, 0x0B);  // variables: one float variable of (t, x)
  Put32(b, 1);
  PutName(b, 1);
  Put32(b, 2);
  Put32(b, 0);
  Put32(b, 1);
  Put32(b, 0);  // no attributes
  Put32(b, 0);
  Put32(b, 5);           // NC_FLOAT
  Put32(b, 0xFFFFFFFC);  // vsize
  Put32(b, static_cast<std::uint32_t>(b.size() + 4));
  for (int k = 0; k < 16; ++k) b.push_back(0);
  TempDir dir;
  const std::string input = dir.path() + "/records.nc";
  WriteFileBytes(input, b);
  const auto result = ConvertNetcdfToHvx(input, dir.path() + "/x", {});
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("is truncated: it holds 112 bytes, its contents need more than any file can hold"),
            std::string::npos)
      << result.error;
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "/x.hvx"));
}

}  // namespace
