// Writes the seed corpora of the fuzz targets, built with the test fixtures and taken from the
// real-data files and the resources:
//   corpus/            hvx_open_fuzz: small file sets of every form, descriptor parts of the
//                      real-data files
//   corpus-pipeline/   image_pipeline_fuzz: grids with latitude and longitude (NaN, infinities,
//                      huge values, odd shapes, padded records)
//   corpus-write/      hvx_write_fuzz: request sequences in its byte language
//   corpus-palette/, corpus-settings/, corpus-coastline/, corpus-netcdf/
//   make_seeds FUZZ_FOLDER [DATA_FOLDER]     (the real-data files are in tests/data)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#ifdef ZEPH_NETCDF_SEEDS
#include <netcdf.h>
#endif

#include "support/hvx_builder.h"
#include "support/v1_builder.h"

namespace {

// Writes n as four bytes, least significant first, keeping only its low 32 bits; for example 300
// becomes 0x2C, 0x01, 0x00, 0x00.
void PutLength(Bytes& out, std::size_t n) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
}

// Frames a seed as the main file's 4-byte length and bytes, then the value file's 4-byte length
// and bytes, then the header bytes with no length, so the header runs to the end of the seed or to
// whatever a caller appends after it.
Bytes Seed(const Bytes& main, const Bytes& value, const Bytes& header) {
  Bytes out;
  PutLength(out, main.size());
  out.insert(out.end(), main.begin(), main.end());
  PutLength(out, value.size());
  out.insert(out.end(), value.begin(), value.end());
  out.insert(out.end(), header.begin(), header.end());
  return out;
}

// Reads the whole file in 4096-byte chunks; a file that cannot be opened gives an empty result
// with no error, so a missing data or resource file just yields empty seed parts.
Bytes ReadOrEmpty(const std::string& path) {
  Bytes b;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    std::uint8_t buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) b.insert(b.end(), buf, buf + n);
    std::fclose(f);
  }
  return b;
}

// Builds one small file of the given form: a 3 x 4 rVariable RV with three ramp records of 12
// values each (3 x 4 cells), starting at 0, 100 and 200; a 2 x 5 zVariable ZV with pad value -7
// and two 2-value records; a non-record-varying REAL8 EPOCH with one value; and two attributes,
// TITLE holding one CHAR entry and VALIDMIN holding one entry in each of its two entry lists.
FileLayout SeedLayout(HvxEncoding encoding, bool rowMajor, bool singleFile) {
  FileLayout s;
  s.encoding = encoding;
  s.rowMajor = rowMajor;
  s.singleFile = singleFile;
  s.rDimSizes = {3, 4};
  VarLayout r;
  r.name = "RV";
  r.dataType = REAL4;
  for (int k = 0; k < 3; ++k) r.records.push_back(EncodeRamp(REAL4, encoding, 12, k * 100.0));
  // The slots list is set only in the single-file forms; the multi-file forms leave it empty.
  if (singleFile) r.slots = {{0, 1}, {2, 2}};
  s.rVars.push_back(r);
  VarLayout z;
  z.name = "ZV";
  z.dataType = INT2;
  z.dimSizes = {2, 5};
  z.dimVarys = {-1, 0};
  z.padValue = EncodeValues(INT2, encoding, {-7});
  for (int k = 0; k < 2; ++k) z.records.push_back(EncodeRamp(INT2, encoding, 2, k));
  s.zVars.push_back(z);
  VarLayout e;
  e.name = "EPOCH";
  e.dataType = REAL8;
  e.recVary = false;
  e.records.push_back(EncodeValues(REAL8, encoding, {63e12}));
  s.zVars.push_back(e);
  AttrLayout title{"TITLE", GLOBAL_SCOPE, {{0, CHAR, 5, {'H', 'e', 'l', 'l', 'o'}}}, {}};
  AttrLayout units{"VALIDMIN",
                   VARIABLE_SCOPE,
                   {{0, REAL4, 1, EncodeValues(REAL4, encoding, {-1})}},
                   {{1, REAL8, 1, EncodeValues(REAL8, encoding, {2})}}};
  s.attrs = {title, units};
  return s;
}

// A grid file for the image pipeline: a data variable with a scale range, LAT and LON grids of
// its shape, in the given form, with the values given (row-major, rows x columns).
FileLayout GridLayout(HvxEncoding encoding, bool rowMajor, int rows, int columns, const std::vector<double>& data,
                      const std::vector<double>& lat, const std::vector<double>& lon, int records) {
  // Every record of SST repeats the same data, so data, lat and lon must each hold rows x columns
  // values; LAT and LON are single non-record-varying records, and MONTH counts the records.
  FileLayout s;
  s.encoding = encoding;
  s.rowMajor = rowMajor;
  VarLayout v;
  v.name = "SST";
  v.dataType = REAL4;
  v.dimSizes = {rows, columns};
  v.padValue = EncodeValues(REAL4, encoding, {-1e31});
  for (int r = 0; r < records; ++r) v.records.push_back(EncodeValues(REAL4, encoding, data));
  // With records = 3, maxRec is 5, so the last two records past the three written read as padding.
  if (records > 1) v.maxRec = records + 2;  // records past the last written: padded
  VarLayout la{"LAT", REAL4, 1, false, {rows, columns}, {}, {}, {EncodeValues(REAL4, encoding, lat)}};
  VarLayout lo{"LON", REAL4, 1, false, {rows, columns}, {}, {}, {EncodeValues(REAL4, encoding, lon)}};
  VarLayout month{"MONTH", INT2, 1, true, {1}, {0}, {}, {}};
  // MONTH records hold 1, 2, ... up to records, one INT2 value each.
  for (int r = 0; r < records; ++r) month.records.push_back(EncodeValues(INT2, encoding, {1.0 + r}));
  s.zVars = {v, la, lo, month};
  s.attrs = {AttrLayout{"TITLE", GLOBAL_SCOPE, {{0, CHAR, 4, {'G', 'R', 'I', 'D'}}}, {}},
             AttrLayout{"SCALEMIN", VARIABLE_SCOPE, {}, {{0, REAL4, 1, EncodeValues(REAL4, encoding, {-2})}}},
             AttrLayout{"SCALEMAX", VARIABLE_SCOPE, {}, {{0, REAL4, 1, EncodeValues(REAL4, encoding, {30})}}},
             AttrLayout{"FILLVAL", VARIABLE_SCOPE, {}, {{0, REAL4, 1, EncodeValues(REAL4, encoding, {-1e31})}}}};
  return s;
}

// hvx_write_fuzz's byte language (see hvx_write_fuzz.cpp): one writer per request kind.
struct WriteScript {
  // The script bytes, appended to by the writers below in call order.
  Bytes b;
  enum Type {
    SCRIPT_INT1,
    SCRIPT_INT2,
    SCRIPT_INT4,
    SCRIPT_UINT1,
    SCRIPT_UINT2,
    SCRIPT_UINT4,
    SCRIPT_REAL4,
    SCRIPT_REAL8,
    SCRIPT_EPOCH,
    SCRIPT_BYTE,
    SCRIPT_FLOAT,
    SCRIPT_DOUBLE,
    SCRIPT_CHAR,
    SCRIPT_UCHAR
  };
  // Starts the script with the rDimension count and each size minus one, so sizes must be 1 to
  // 256; {3, 2} gives the bytes 2, 2, 1.
  WriteScript(std::vector<std::uint8_t> rDims) {
    b.push_back(static_cast<std::uint8_t>(rDims.size()));
    for (auto d : rDims) b.push_back(static_cast<std::uint8_t>(d - 1));
  }
  // Keeps only the low byte of each int, so values above 255 wrap; 441 becomes 185.
  void Put(std::initializer_list<int> bytes) {
    for (int x : bytes) b.push_back(static_cast<std::uint8_t>(x));
  }
  // Appends the float's four bytes in host byte order.
  void Value(float v) {
    std::uint8_t raw[4];
    std::memcpy(raw, &v, 4);
    b.insert(b.end(), raw, raw + 4);
  }
  // recVary, dims (sizes 1..4), varys (1 varies, 0 not)
  void CreateZ(Type type, bool recVary, std::vector<int> dims, std::vector<int> varys) {
    // Opcode 1 creates a zVariable; CHAR and UCHAR get an extra element-count byte of 1, and each
    // dimension size goes in minus one.
    Put({1, type});
    if (type == SCRIPT_CHAR || type == SCRIPT_UCHAR) Put({1});
    Put({recVary ? 1 : 0, static_cast<int>(dims.size())});
    for (int d : dims) Put({d - 1});
    for (int v : varys) Put({v ? 1 : 0});
  }
  // Opcode 0 creates an rVariable; it takes no dimension sizes, only one vary byte per rDimension
  // given to the constructor.
  void CreateR(Type type, bool recVary, std::vector<int> varys) {
    Put({0, type});
    if (type == SCRIPT_CHAR || type == SCRIPT_UCHAR) Put({1});
    Put({recVary ? 1 : 0});
    for (int v : varys) Put({v ? 1 : 0});
  }
  // Opcode 3 writes to a zVariable and 2 to an rVariable, with one index byte per dimension
  // followed by the float's four bytes.
  void PutReal4(bool z, int var, int rec, std::vector<int> indices, float v) {
    Put({z ? 3 : 2, var, rec});
    for (int i : indices) Put({i});
    Value(v);
  }
  void Attribute(int name, bool global) { Put({6, name, global ? 1 : 0}); }
  // Opcode 7 stores the count minus one and then the value bytes as given, so the caller must
  // supply count elements already in the type's size.
  void Entry(int attr, int kind, int entry, Type type, int count, const Bytes& value) {
    Put({7, attr, kind, entry, type, count - 1});
    b.insert(b.end(), value.begin(), value.end());
  }
  // Opcode 4: after the record start and record count comes a fixed 1, then a zero start, the
  // count and an interval of 1 for each dimension, then 64 value bytes i x 7 that wrap past 255.
  void Hyper(bool z, int var, int rec, int recCount, std::vector<int> counts) {
    Put({4, z ? 1 : 0, var, rec, recCount, 1});
    for (std::size_t k = 0; k < counts.size(); ++k) Put({0});
    for (int c : counts) Put({c});
    for (std::size_t k = 0; k < counts.size(); ++k) Put({1});
    for (int i = 0; i < 64; ++i) Put({i * 7});
  }
  // Opcode 5 carries the float twice and ends with a zero byte.
  void Pad(bool z, int var, float v) {
    Put({5, z ? 1 : 0, var});
    Value(v);
    Value(v);
    Put({0});
  }
  void DeleteVariable(bool z, int var) { Put({8, z ? 1 : 0, var}); }
  // Shares opcode 8 with DeleteVariable; kind byte 2 marks an entry instead of a z (1) or r (0)
  // variable.
  void DeleteEntry(int attr, int kind, int entry) { Put({8, 2, attr, 1, kind, entry}); }
  void FileItem(int what, int value) { Put({9, what, value}); }
};

// Where the seeds go: a corpus folder under the fuzz folder, and how many were written.
struct Seeds {
  // The fuzz folder given on the command line; corpus folders are made under it.
  std::string fuzz;
  // The corpus folder Save writes into, set by the latest Into.
  std::string folder;
  int count = 0;
  TempDir dir;  // for files written on the way

  void Into(const std::string& corpus) { folder = fuzz + "/" + corpus; }
  void Save(const std::string& name, const Bytes& seed) {
    // Creating the folder on every save costs nothing once it exists and spares Into any
    // file-system work.
    std::filesystem::create_directories(folder);
    WriteFileBytes(folder + "/" + name, seed);
    ++count;
  }
};

// The library's inputs: files of every form and encoding, a version-1 set, and the descriptor
// parts of the real files in the folder data (none when it is empty).
void WriteFileSeeds(Seeds& seeds, const std::string& data) {
  // Each form is built in the temporary folder and its main file taken; the multi-file forms add
  // their first zVariable value file, the single-file forms an empty value part.
  seeds.Into("corpus");
  struct Form {
    const char* name;
    HvxEncoding encoding;
    bool row, single;
  };
  const Form forms[] = {{"single_row_ibmpc", IBMPC_ENCODING, true, true},
                        {"single_column_network", NETWORK_ENCODING, false, true},
                        {"single_row_vax", VAX_ENCODING, true, true},
                        {"multi_row_network", NETWORK_ENCODING, true, false},
                        {"multi_column_ibmpc", IBMPC_ENCODING, false, false}};
  for (const Form& f : forms) {
    auto layout = SeedLayout(f.encoding, f.row, f.single);
    layout.release = f.encoding == VAX_ENCODING ? 0 : 4;  // release 0: retyping and EOF rules
    const auto built = WriteHvxFile(seeds.dir.path(), f.name, layout);
    const Bytes value = f.single ? Bytes{} : ReadFileBytes(built.zValueFiles.at(0));
    seeds.Save(std::string(f.name), Seed(ReadFileBytes(built.mainPath), value, {}));
  }

  // A version-1 set: main file, header file, the first value file.
  {
    // Twelve VAX-format values, 0 to 16.5 in steps of 1.5, as many as two records of the 2 x 3
    // grid.
    V1Builder b;
    b.dimSizes = {2, 3};
    b.recordCount = 2;
    b.variables.push_back({"REAL*4", "UWND", 1, {1, 1}, 1, false});
    b.variables.push_back({"INT*2", "MONTH", 1, {0, 0}, 1, false});
    b.AddAttribute(0, "TITLE", "STRING", 8, 1);
    b.AddEntry(0, 0, {'W', 'I', 'N', 'D', 'S', ' ', ' ', ' '});
    Bytes value;
    for (int i = 0; i < 12; ++i) PutVaxF(value, 1.5f * i);
    seeds.Save("v1_set", Seed(b.MainFile(), value, b.HeaderFile()));
  }

  // Descriptor parts of the real files (their value files are too large for seeds).
  if (!data.empty()) {
    // Through ReadOrEmpty a missing real file gives empty parts instead of failing; etopo60 gets
    // no value file.
    seeds.Save("real_winds", Seed(ReadOrEmpty(data + "/winds.hvx"), ReadOrEmpty(data + "/winds.z4"), {}));
    seeds.Save("real_etopo60", Seed(ReadOrEmpty(data + "/etopo60.hvx"), {}, {}));
    seeds.Save("real_windsv1", Seed(ReadOrEmpty(data + "/windsv1.hvx"), ReadOrEmpty(data + "/windsv1.v04"),
                                    ReadOrEmpty(data + "/windsv1.vqb")));
  }
}

// The image pipeline: grids with latitude and longitude, good and hostile.
void WritePipelineSeeds(Seeds& seeds) {
  seeds.Into("corpus-pipeline");
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  const std::vector<double> lat6 = {-60, -60, -60, 60, 60, 60}, lon6 = {-120, 0, 120, -120, 0, 120};
  // Display choices after the files: flags (mask fill, graticule), projection, style, centre,
  // scale, magnification, record.
  const Bytes choices = {0x03, 1, 0, 128, 128, 0, 1, 0};
  struct Grid {
    const char* name;
    HvxEncoding encoding;
    bool row;
    int rows, columns, records;
    std::vector<double> data, lat, lon;
  };
  // Each grid's data, lat and lon have six values, matching 2 x 3, 3 x 2 and 6 x 1; the hostile
  // grids put NaN, infinities and latitudes and longitudes beyond ±90 and ±180 through REAL4
  // encoding.
  const Grid grids[] = {
      {"grid_row_ibmpc", IBMPC_ENCODING, true, 2, 3, 1, {1, 2, 3, 4, 5, 6}, lat6, lon6},
      {"grid_column_network", NETWORK_ENCODING, false, 2, 3, 2, {1, -1e31, 3, 4, 5, 6}, lat6, lon6},
      {"grid_hostile_latlon",
       IBMPC_ENCODING,
       true,
       2,
       3,
       1,
       {1, 2, nan, 4, inf, -inf},
       {nan, -90, 90, inf, 1e30, -1e31},
       {-inf, 180, -180, 1e38, nan, 0}},
      {"grid_huge_values",
       NETWORK_ENCODING,
       true,
       3,
       2,
       3,
       {3e38, -3e38, 1e-45, 0, -0.0, 1e31},
       {-90, -90, 0, 0, 90, 90},
       {-180, 180, -180, 180, -180, 180}},
      {"grid_one_column",
       IBMPC_ENCODING,
       true,
       6,
       1,
       1,
       {1, 2, 3, 4, 5, 6},
       {-75, -45, -15, 15, 45, 75},
       {0, 0, 0, 0, 0, 0}},
  };
  for (const Grid& g : grids) {
    const auto built = WriteHvxFile(seeds.dir.path(), g.name,
                                    GridLayout(g.encoding, g.row, g.rows, g.columns, g.data, g.lat, g.lon, g.records));
    // The header part is empty, so the display choices appended next are the seed's last bytes.
    Bytes seed = Seed(ReadFileBytes(built.mainPath), {}, {});
    seed.insert(seed.end(), choices.begin(), choices.end());
    seeds.Save(g.name, seed);
  }
}

// The write side: request sequences.
void WriteWriteSeeds(Seeds& seeds) {
  seeds.Into("corpus-write");
  using W = WriteScript;
  // Writes beyond the written records (record 3) and mixes r and z variables, attributes of both
  // scopes and a hyperslab put.
  W a({3, 2});  // rVariables of 3 x 2
  a.CreateZ(W::SCRIPT_REAL4, true, {2, 3}, {1, 1});
  a.CreateR(W::SCRIPT_INT2, true, {1, 0});
  a.PutReal4(true, 0, 0, {1, 2}, 1.5f);
  a.PutReal4(true, 0, 3, {0, 0}, -2.25f);
  a.Pad(true, 0, -1e31f);
  a.Attribute(0, true);
  a.Entry(0, 0, 0, W::SCRIPT_CHAR, 4, {'T', 'E', 'S', 'T'});
  a.Attribute(1, false);
  a.Entry(1, 2, 0, W::SCRIPT_REAL4, 1, {0, 0, 0xC0, 0x3F});
  a.Hyper(false, 0, 1, 2, {3, 2});
  seeds.Save("single_file_both_kinds", a.b);

  W b({});
  // The file settings come before any variable exists; the second PutReal4 goes to index 0 after
  // that variable is deleted.
  b.FileItem(2, 0);  // multi-file
  b.FileItem(1, 0);  // column-major
  b.FileItem(0, 1);  // network encoding
  b.CreateZ(W::SCRIPT_REAL8, true, {4}, {1});
  b.CreateZ(W::SCRIPT_CHAR, false, {2}, {0});
  b.Hyper(true, 0, 0, 3, {4});
  b.PutReal4(true, 1, 0, {1}, 0);
  b.Attribute(2, false);
  b.Entry(0, 2, 1, W::SCRIPT_INT4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
  b.DeleteVariable(true, 0);
  b.PutReal4(true, 0, 2, {0}, 0);
  seeds.Save("multi_file_column_network", b.b);

  W c({2});
  c.FileItem(0, 3);  // VAX encoding
  c.CreateR(W::SCRIPT_FLOAT, true, {1});
  // An EPOCH zVariable with no dimensions at all.
  c.CreateZ(W::SCRIPT_EPOCH, true, {}, {});
  c.PutReal4(false, 0, 5, {1}, 3.0f);
  c.Attribute(3, true);
  c.Entry(0, 0, 2, W::SCRIPT_DOUBLE, 1, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
  // An entry is written, deleted, then entry 0 of the same attribute written with a different type
  // and count.
  c.DeleteEntry(0, 0, 2);
  c.Entry(0, 0, 0, W::SCRIPT_UINT2, 3, {1, 0, 2, 0, 3, 0});
  seeds.Save("vax_deletions", c.b);
}

// Palette files: binary colours and text colour lines, after the merge count.
void WritePaletteSeeds(Seeds& seeds) {
  seeds.Into("corpus-palette");
  // Leading byte 200, then 256 grey triplets k, k, k: 769 bytes in all.
  Bytes grey = {200};
  for (int k = 0; k < 256; ++k) grey.insert(grey.end(), 3, static_cast<std::uint8_t>(k));
  seeds.Save("binary_256_grey", grey);
  // Count 2, three full triplets, and a lone trailing byte that makes no full colour.
  seeds.Save("binary_short", {2, 255, 0, 0, 0, 255, 0, 0, 0, 255, 9});
  // Text lines with commas, out-of-range and negative numbers, a non-numeric line, tabs with CRLF,
  // and a line with only two numbers.
  const std::string text = "0 0 0\n255,128,64\n  12 -3 999\nnot a colour\n7\t8\t9\r\n1 2\n";
  Bytes t = {16};
  t.insert(t.end(), text.begin(), text.end());
  seeds.Save("text_lines", t);
}

// Settings files: the key written and its value, then the file.
void WriteSettingsSeeds(Seeds& seeds) {
  seeds.Into("corpus-settings");
  const std::string ini =
      "[View]\r\nDrawDims=0\r\n\r\n[HVX]\r\nDirectory=\"/data/hvx/\"\r\nExtension=*.hvx\r\n"
      "; comment\r\n[Palette]\r\nDefault = rainbow.pal \r\n";
  // The two leading bytes pick the key written and its value; the rest is the file, with CRLF
  // lines, a quoted value, a comment and spaces around the equals sign.
  Bytes s = {1, 2};
  s.insert(s.end(), ini.begin(), ini.end());
  seeds.Save("program_settings", s);
  // A key before any section, a spaced section name, a non-numeric number, an unclosed bracket and
  // a last line with no newline or equals sign.
  const std::string odd = "key=before any section\n[ view ]\ndrawdims=-12x\n[Window\nLeft=3\n[a]\nb";
  Bytes o = {6, 5};
  o.insert(o.end(), odd.begin(), odd.end());
  seeds.Save("odd_lines", o);
}

// Coastline files: the first segments of the real file, after the projection choices.
void WriteCoastlineSeeds(Seeds& seeds) {
  seeds.Into("corpus-coastline");
  // The resources folder is taken as a sibling of the fuzz folder; when the file is missing the
  // loop writes nothing and only the hostile seed below is saved.
  const Bytes coast = ReadOrEmpty(seeds.fuzz + "/../resources/COASTLINE.BIN");
  for (std::uint8_t projection = 0; projection < 3 && !coast.empty(); ++projection) {
    Bytes seed = {projection, 128, 128, 0};
    // Takes 1200, 1600 and 2000 bytes for projections 0, 1 and 2, or the whole file when shorter.
    const std::size_t take = std::min<std::size_t>(coast.size(), 1200 + 400 * projection);
    seed.insert(seed.end(), coast.begin(), coast.begin() + static_cast<std::ptrdiff_t>(take));
    seeds.Save("coastline_head_" + std::to_string(projection), seed);
  }
  // Written whatever the coastline file holds, so this corpus is never empty.
  seeds.Save("coastline_hostile", {1,    90,   0,    9,    3, 0, 0, 0, 0xC0, 0x7F, 0,    0,    0x80, 0x7F,
                                   0xFF, 0xFF, 0x7F, 0x7F, 0, 0, 0, 0, 0,    0,    0x80, 0xFF, 0xFF, 0x7F});
}

#ifdef ZEPH_NETCDF_SEEDS
// netCDF files written through the netCDF library: a classic grid with a time axis and a
// netCDF-4 file with packed values.
void WriteNetcdfSeeds(Seeds& seeds) {
  seeds.Into("corpus-netcdf");
  // Both formats reuse one temporary path, overwritten through NC_CLOBBER; a format whose create
  // fails is skipped, and later call results are not checked.
  for (int format : {NC_CLASSIC_MODEL, NC_NETCDF4}) {
    const std::string path = seeds.dir.path() + "/seed.nc";
    int nc = 0, dTime, dLat, dLon, vTime, vLat, vLon, vSst;
    if (nc_create(path.c_str(), NC_CLOBBER | format, &nc) != NC_NOERR) continue;
    nc_def_dim(nc, "time", NC_UNLIMITED, &dTime);
    nc_def_dim(nc, "lat", 3, &dLat);
    nc_def_dim(nc, "lon", 4, &dLon);
    nc_def_var(nc, "time", NC_DOUBLE, 1, &dTime, &vTime);
    nc_put_att_text(nc, vTime, "units", 30, "days since 1950-01-01 00:00:00");
    nc_def_var(nc, "lat", NC_FLOAT, 1, &dLat, &vLat);
    nc_def_var(nc, "lon", NC_FLOAT, 1, &dLon, &vLon);
    const int dims[] = {dTime, dLat, dLon};
    // Packing with scale_factor, add_offset and a short fill is used only for the netCDF-4 file.
    const bool packed = format == NC_NETCDF4;
    nc_def_var(nc, "sst", packed ? NC_SHORT : NC_FLOAT, 3, dims, &vSst);
    nc_put_att_text(nc, vSst, "units", 5, "deg C");
    if (packed) {
      const float scale = 0.01f, offset = 10.0f;
      const short fill = -32767;
      nc_put_att_float(nc, vSst, "scale_factor", NC_FLOAT, 1, &scale);
      nc_put_att_float(nc, vSst, "add_offset", NC_FLOAT, 1, &offset);
      nc_put_att_short(nc, vSst, "_FillValue", NC_SHORT, 1, &fill);
    } else {
      const float fill = -1e34f;
      nc_put_att_float(nc, vSst, "_FillValue", NC_FLOAT, 1, &fill);
    }
    nc_put_att_text(nc, NC_GLOBAL, "title", 4, "seed");
    nc_enddef(nc);
    const float lat[] = {-45, 0, 45}, lon[] = {0, 90, 180, 270};
    const double time[] = {0, 31};
    nc_put_var_float(nc, vLat, lat);
    nc_put_var_float(nc, vLon, lon);
    const std::size_t start[] = {0}, count[] = {2};
    // Writing two time values grows the unlimited time dimension to 2 records.
    nc_put_vara_double(nc, vTime, start, count, time);
    // 24 values cover 2 times x 3 latitudes x 4 longitudes.
    const std::size_t s3[] = {0, 0, 0}, c3[] = {2, 3, 4};
    std::vector<short> shorts(24);
    std::vector<float> floats(24);
    for (int k = 0; k < 24; ++k) shorts[k] = static_cast<short>(k * 100 - 1000), floats[k] = k * 0.5f;
    // One cell in each array holds that format's fill value, so the importer meets a missing cell.
    floats[5] = -1e34f;
    shorts[7] = -32767;
    if (packed)
      nc_put_vara_short(nc, vSst, s3, c3, shorts.data());
    else
      nc_put_vara_float(nc, vSst, s3, c3, floats.data());
    nc_close(nc);
    // The leading byte, 3 for the netCDF-4 file and 0 for the classic one, comes before the file
    // bytes.
    Bytes seed = {static_cast<std::uint8_t>(packed ? 3 : 0)};
    const Bytes file = ReadOrEmpty(path);
    seed.insert(seed.end(), file.begin(), file.end());
    seeds.Save(packed ? "netcdf4_packed" : "classic_time_grid", seed);
  }
}
#endif

}  // namespace

int main(int argc, char** argv) {
  // Exits with 2 when no fuzz folder is given; the data folder is optional.
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_seeds FUZZ_FOLDER [DATA_FOLDER]\n");
    return 2;
  }
  Seeds seeds;
  seeds.fuzz = argv[1];
  // An empty data folder makes WriteFileSeeds skip the real-file descriptor seeds.
  WriteFileSeeds(seeds, argc > 2 ? argv[2] : "");
  WritePipelineSeeds(seeds);
  WriteWriteSeeds(seeds);
  WritePaletteSeeds(seeds);
  WriteSettingsSeeds(seeds);
  WriteCoastlineSeeds(seeds);
#ifdef ZEPH_NETCDF_SEEDS
  WriteNetcdfSeeds(seeds);
#endif
  // The count covers every corpus, since Save increments it in each.
  std::printf("%d seeds written under %s\n", seeds.count, seeds.fuzz.c_str());
  return 0;
}
