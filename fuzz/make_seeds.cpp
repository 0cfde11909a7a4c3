// Writes the seed corpus of hvx_open_fuzz: small file sets of every form, built with the test
// fixtures, plus the descriptor parts of the real-data files.
//   make_seeds OUTPUT_FOLDER [DATA_FOLDER]     (the real-data files are in tests/data)
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/hvx_builder.h"
#include "support/v1_builder.h"

namespace {

using hvx::test::Bytes;

void PutLength(Bytes& out, std::size_t n) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
}

Bytes Seed(const Bytes& main, const Bytes& value, const Bytes& header) {
  Bytes out;
  PutLength(out, main.size());
  out.insert(out.end(), main.begin(), main.end());
  PutLength(out, value.size());
  out.insert(out.end(), value.begin(), value.end());
  out.insert(out.end(), header.begin(), header.end());
  return out;
}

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

hvx::test::FileSpec Spec(HvxEncoding encoding, bool rowMajor, bool singleFile) {
  using namespace hvx::test;
  FileSpec s;
  s.encoding = encoding;
  s.rowMajor = rowMajor;
  s.singleFile = singleFile;
  s.rDimSizes = {3, 4};
  VarSpec r;
  r.name = "RV";
  r.dataType = REAL4;
  for (int k = 0; k < 3; ++k) r.records.push_back(EncodeRamp(REAL4, encoding, 12, k * 100.0));
  if (singleFile) r.slots = {{0, 1}, {2, 2}};
  s.rVars.push_back(r);
  VarSpec z;
  z.name = "ZV";
  z.dataType = INT2;
  z.dimSizes = {2, 5};
  z.dimVarys = {-1, 0};
  z.padValue = EncodeValues(INT2, encoding, {-7});
  for (int k = 0; k < 2; ++k) z.records.push_back(EncodeRamp(INT2, encoding, 2, k));
  s.zVars.push_back(z);
  VarSpec e;
  e.name = "EPOCH";
  e.dataType = REAL8;
  e.recVary = false;
  e.records.push_back(EncodeValues(REAL8, encoding, {63e12}));
  s.zVars.push_back(e);
  AttrSpec title{"TITLE", GLOBAL_SCOPE, {{0, CHAR, 5, {'H', 'e', 'l', 'l', 'o'}}}, {}};
  AttrSpec units{"VALIDMIN", VARIABLE_SCOPE, {{0, REAL4, 1, EncodeValues(REAL4, encoding, {-1})}},
                 {{1, REAL8, 1, EncodeValues(REAL8, encoding, {2})}}};
  s.attrs = {title, units};
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_seeds OUTPUT_FOLDER [DATA_FOLDER]\n");
    return 2;
  }
  const std::string out = argv[1];
  int n = 0;
  auto save = [&](const std::string& name, const Bytes& seed) {
    hvx::test::WriteFileBytes(out + "/" + name, seed);
    ++n;
  };

  hvx::test::TempDir dir;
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
    auto spec = Spec(f.encoding, f.row, f.single);
    spec.release = f.encoding == VAX_ENCODING ? 0 : 4;  // release 0: retyping and EOF rules
    const auto built = hvx::test::WriteHvxFile(dir.path(), f.name, spec);
    const Bytes value = f.single ? Bytes{} : hvx::test::ReadFileBytes(built.zValueFiles.at(0));
    save(std::string(f.name), Seed(hvx::test::ReadFileBytes(built.mainPath), value, {}));
  }

  // A version-1 set: main file, header file, the first value file.
  {
    hvx::test::V1Builder b;
    b.dimSizes = {2, 3};
    b.recordCount = 2;
    b.variables.push_back({"REAL*4", "UWND", 1, {1, 1}, 1, false});
    b.variables.push_back({"INT*2", "MONTH", 1, {0, 0}, 1, false});
    b.AddAttribute(0, "TITLE", "STRING", 8, 1);
    b.AddEntry(0, 0, {'W', 'I', 'N', 'D', 'S', ' ', ' ', ' '});
    Bytes value;
    for (int i = 0; i < 12; ++i) hvx::test::PutVaxF(value, 1.5f * i);
    save("v1_set", Seed(b.MainFile(), value, b.HeaderFile()));
  }

  // Descriptor parts of the real files (their value files are too large for seeds).
  if (argc > 2) {
    const std::string data = argv[2];
    save("real_winds", Seed(ReadOrEmpty(data + "/winds.hvx"), ReadOrEmpty(data + "/winds.z4"), {}));
    save("real_etopo60", Seed(ReadOrEmpty(data + "/etopo60.hvx"), {}, {}));
    save("real_windsv1", Seed(ReadOrEmpty(data + "/windsv1.hvx"), ReadOrEmpty(data + "/windsv1.v04"),
                              ReadOrEmpty(data + "/windsv1.vqb")));
  }
  std::printf("%d seeds written to %s\n", n, out.c_str());
  return 0;
}
