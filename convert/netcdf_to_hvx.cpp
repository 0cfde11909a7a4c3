/*
 * Converts a netCDF file or Zarr store into an HVX file, one Conversion object per call. Run fixes
 * the order: CheckInput opens and size-checks the input, MakePlan chooses what to write,
 * CheckCodecs and CheckSize refuse what cannot be written, OutputFiles reserves a temporary name,
 * and the HVX library creates the file that CreateVariables, WriteCoordinates, WriteLabels,
 * WriteData and WriteAttributes fill in that order. Each step reports failure through Fail, which
 * keeps the message in result_ and returns false, so the steps chain with &&. The zVariable
 * numbers from CreateVariables and the extremes gathered by WriteData are the state that later
 * steps read.
 */
#include "convert/netcdf_to_hvx.h"

#include <netcdf.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "convert/classic_size.h"
#include "convert/conversion_plan.h"
#include "convert/hvx_writer.h"
#include "convert/netcdf_file.h"
#include "convert/output_files.h"
#include "convert/value_conversion.h"
#include "convert/zarr_store.h"

namespace {

// Bytes read from the netCDF file at a time (whole rows, at least one): small enough that the
// block and its converted copy stay in the processor's cache until they are written.
constexpr std::int64_t READ_BYTES = 256 << 10;
// The largest file offset of the format.
constexpr std::int64_t MAX_FILE_BYTES = std::numeric_limits<std::int32_t>::max();

// Maps any longitude into [-180, 180): 190 becomes -170, 180 becomes -180.
double FoldLongitude(double lon) {
  double folded = std::fmod(lon + 180.0, 360.0);
  // fmod keeps the sign of lon + 180, so a negative remainder is lifted by 360: -190 gives -10,
  // then 350, then 170.
  if (folded < 0) folded += 360.0;
  return folded - 180.0;
}

// The input's last path component without its final extension, used as the title when the file has
// none: "data/run.v2.nc" gives "run.v2".
std::string FileStem(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();  // a Zarr store named as a folder
  std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  const std::size_t dot = name.rfind('.');
  // dot > 0 keeps a name such as ".nc" whole instead of emptying it.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

// Holds the state of one conversion; Run is its only entry point. When no listener is given,
// warnings and progress go to silent_, whose methods do nothing.
class Conversion {
 public:
  Conversion(const std::string& input, const ConversionOptions& options, ConversionListener* listener)
      : input_(input), options_(options), listener_(listener ? listener : &silent_) {}

  ConversionResult Run(const std::string& output);

 private:
  // Returns false so callers can write "return Fail(...)" or "ok = Fail(...)".
  bool Fail(const std::string& message) {
    result_.error = message;
    return false;
  }
  bool CheckInput();
  bool CheckSize();
  bool CheckCodecs();
  bool CreateVariables();
  bool WriteCoordinates();
  bool WriteLabels();
  bool WriteData();
  void WriteAttributes();
  void WarnIfCut(const std::string& text, const std::string& source, const std::string& entry);
  bool WriterFailed(const std::string& what);

  std::string input_;
  // A reference: the caller's options must outlive the conversion.
  const ConversionOptions& options_;
  ConversionListener silent_;
  ConversionListener* listener_;
  ConversionResult result_;
  NetcdfFile file_;
  ConversionPlan plan_;
  HvxId id_ = nullptr;
  std::unique_ptr<HvxWriter> writer_;
  // zVariables created while the writer reported no error; in the multi-file form this is the
  // number of value files to commit or discard.
  int zVariables_ = 0;
  // Indexed like plan_.variables, as are extremes_; labelNumbers_ is indexed like plan_.labels.
  std::vector<HvxLong> dataNumbers_;
  std::vector<Extremes> extremes_;
  // -1 until CreateVariables makes the grid.
  HvxLong latNumber_ = -1, lonNumber_ = -1;
  std::vector<HvxLong> labelNumbers_;
};

bool Conversion::CheckInput() {
  struct stat st;
  // stat comes first, to report the system's reason and to get the size the truncation check
  // compares against.
  if (::stat(input_.c_str(), &st) != 0) return Fail("cannot read " + input_ + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode) && !IsZarrStore(input_))
    return Fail("cannot read " + input_ + ": not a regular file or a Zarr store");
  const int status = file_.Open(input_);
  if (status != NC_NOERR) return Fail("cannot read " + input_ + " as a netCDF file: " + NetcdfError(status));
  // When ClassicMinimumSize gives a byte count larger than the file, the file is refused as
  // truncated; UNCOUNTABLE_SIZE marks a need beyond any file size.
  if (const auto least = ClassicMinimumSize(file_); least && *least > st.st_size) {
    return Fail(input_ + " is truncated: it holds " + std::to_string(st.st_size) + " bytes, its contents need " +
                (*least == UNCOUNTABLE_SIZE ? std::string("more than any file can hold")
                                            : "at least " + std::to_string(*least)));
  }
  return true;
}

// The values of a Zarr array whose codec the netCDF library does not apply would be read as
// they are stored, compressed: refused.
bool Conversion::CheckCodecs() {
  // Collects every variable that later steps read (data, LAT/LON sources, record labels) with a
  // name for the message, and stops at the first one whose codec cannot be decoded.
  if (!IsZarrStore(input_)) return true;
  std::vector<std::pair<int, std::string>> read;
  for (const auto& v : plan_.variables) read.emplace_back(v.var, v.sourceName);
  for (const auto* grid :
       {plan_.latitude ? &*plan_.latitude : nullptr, plan_.longitude ? &*plan_.longitude : nullptr}) {
    if (grid) read.emplace_back(grid->var, file_.QualifiedName(grid->var));
  }
  for (const auto& label : plan_.labels) read.emplace_back(label.var, label.sourceName);
  for (const auto& [var, name] : read) {
    if (const auto codec = UndecodableZarrCodec(file_, input_, var)) {
      return Fail(input_ + ": " + name + " is compressed with " + *codec +
                  ", which the netCDF library here cannot decode (its values would be read as stored)");
    }
  }
  return true;
}

// One HVX file holds at most 2 GB (its offsets are 32-bit); in the multi-file form that is per
// variable.
bool Conversion::CheckSize() {
  std::int64_t total = 0;
  for (const auto& v : plan_.variables) {
    // Example: 1000 records of a 721 x 1440 grid of 4-byte values need 4,152,960,000 bytes, above
    // the 2,147,483,647 limit.
    const std::int64_t bytes = (v.recordVarying ? plan_.records : 1) * plan_.rows * plan_.cols * HvxElementSize(v.type);
    if (!options_.singleFile && bytes >= MAX_FILE_BYTES) {
      return Fail(v.sourceName + " needs " + std::to_string(bytes) +
                  " bytes, more than one HVX value file can hold (2 GB)");
    }
    total += bytes;
  }
  // The single file keeps 1,048,576 bytes below the limit for the sum of all variables.
  if (options_.singleFile && total >= MAX_FILE_BYTES - (1 << 20)) {
    return Fail("the HVX file would need " + std::to_string(total) +
                " bytes, more than one HVX file can hold (2 GB); choose fewer variables with --vars or the "
                "multi-file form (--multi)");
  }
  // The 2 counts LAT and LON whether or not the plan has them.
  if (!options_.singleFile && plan_.variables.size() + plan_.labels.size() + 2 > 100)
    return Fail("too many variables for the multi-file form (at most 100)");
  return true;
}

bool Conversion::WriterFailed(const std::string& what) {
  return Fail("cannot write " + what + ": " + writer_->StatusText());
}

// Creates zVariables in a fixed order: data variables, latitude, longitude, then labels.
bool Conversion::CreateVariables() {
  for (const auto& v : plan_.variables) {
    dataNumbers_.push_back(writer_->CreateGrid(v.name, v.type, plan_.rows, plan_.cols, v.recordVarying));
    if (writer_->ok()) ++zVariables_;
  }
  for (const CoordinateGrid* grid :
       {plan_.latitude ? &*plan_.latitude : nullptr, plan_.longitude ? &*plan_.longitude : nullptr}) {
    if (!grid) continue;
    // The two flags say whether the grid varies along rows and along columns: a 2-D grid gives
    // both, a 1-D axis along rows gives only the first, along columns only the second.
    const HvxLong number = writer_->CreateGrid(grid->name, REAL4, plan_.rows, plan_.cols, false,
                                               grid->alongBoth || grid->alongRows, grid->alongBoth || !grid->alongRows);
    (grid->longitude ? lonNumber_ : latNumber_) = number;
    if (writer_->ok()) ++zVariables_;
  }
  for (const auto& label : plan_.labels) {
    labelNumbers_.push_back(writer_->CreateLabel(label.name, label.type));
    if (writer_->ok()) ++zVariables_;
  }
  // True when the writer reports no error; otherwise false with the writer's status text as the
  // message.
  return writer_->ok() || WriterFailed("the variables");
}

bool Conversion::WriteCoordinates() {
  for (const CoordinateGrid* grid :
       {plan_.latitude ? &*plan_.latitude : nullptr, plan_.longitude ? &*plan_.longitude : nullptr}) {
    if (!grid) continue;
    // Values to read: rows x cols for a 2-D grid, else the length of its one axis (721 for
    // latitude along the rows of a 721 x 1440 grid).
    const std::int64_t n = grid->alongBoth ? plan_.rows * plan_.cols : grid->alongRows ? plan_.rows : plan_.cols;
    std::vector<double> values(static_cast<std::size_t>(n));
    const int status = nc_get_var_double(file_.id(), grid->var, values.data());
    if (status != NC_NOERR) return Fail("cannot read " + file_.VariableName(grid->var) + ": " + NetcdfError(status));
    std::vector<float> out(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
      // Stored as 4-byte reals (REAL4); longitudes are folded so they stay within the -180 to 180
      // range written in WriteAttributes.
      out[i] = static_cast<float>(grid->longitude ? FoldLongitude(values[i]) : values[i]);
    }
    const HvxLong number = grid->longitude ? lonNumber_ : latNumber_;
    if (grid->alongBoth) {
      // A 2-D grid is written as the rows of one record; a 1-D axis goes through WriteAxis.
      writer_->WriteRows(number, 0, 0, plan_.rows, plan_.cols, out.data(), 4);
    } else {
      writer_->WriteAxis(number, grid->alongRows, n, out.data(), 4);
    }
  }
  return writer_->ok() || WriterFailed("LAT and LON");
}

bool Conversion::WriteLabels() {
  for (std::size_t k = 0; k < plan_.labels.size(); ++k) {
    const RecordLabel& label = plan_.labels[k];
    // A label variable holds label.length values, which are repeated over the grid's records
    // below.
    std::vector<double> coords(static_cast<std::size_t>(label.length));
    const int status = nc_get_var_double(file_.id(), label.var, coords.data());
    if (status != NC_NOERR) return Fail("cannot read " + label.sourceName + ": " + NetcdfError(status));
    if (label.time) {
      bool unrepresentable = false;
      for (double& c : coords) {
        // Times that ToEpoch cannot express become 0, with a single warning per label.
        const auto epoch = ToEpoch(*label.time, c);
        unrepresentable |= !epoch;
        c = epoch.value_or(0.0);
      }
      if (unrepresentable) listener_->Warning(label.sourceName + ": some times cannot be shown as dates; they read 0");
    }
    const int size = HvxElementSize(label.type);
    std::vector<unsigned char> values(static_cast<std::size_t>(plan_.records * size));
    // Record r takes coords[(r / stride) % length]: with stride 4 and length 3, records 0 to 3
    // read value 0, records 4 to 7 value 1, and record 11 reads (11 / 4) % 3 = 2.
    for (std::int64_t r = 0; r < plan_.records; ++r) {
      // Holds one encoded value; only its first size bytes are copied.
      unsigned char bytes[8];
      EncodeValue(label.type, coords[static_cast<std::size_t>((r / label.stride) % label.length)], bytes);
      std::memcpy(&values[static_cast<std::size_t>(r * size)], bytes, static_cast<std::size_t>(size));
    }
    writer_->WriteLabels(labelNumbers_[k], 0, plan_.records, values.data(), size);
  }
  return writer_->ok() || WriterFailed("the record labels");
}

bool Conversion::WriteData() {
  const std::int64_t total = plan_.TotalRecords();
  std::int64_t done = 0;
  std::vector<unsigned char> in, out;
  for (std::size_t k = 0; k < plan_.variables.size(); ++k) {
    const DataVariable& v = plan_.variables[k];
    const auto inSize = static_cast<std::int64_t>(NetcdfTypeSize(v.sourceType));
    const std::int64_t outSize = HvxElementSize(v.type);
    // Whole rows per read, sized by the larger of the input and output element: with 1440 columns,
    // 2-byte input and 4-byte output, 262144 / 5760 gives 45 rows; a row wider than READ_BYTES
    // still reads one row.
    const std::int64_t rowsPerRead =
        std::clamp<std::int64_t>(READ_BYTES / (plan_.cols * std::max(inSize, outSize)), 1, plan_.rows);
    in.resize(static_cast<std::size_t>(rowsPerRead * plan_.cols * inSize));
    out.resize(static_cast<std::size_t>(rowsPerRead * plan_.cols * outSize));

    // start and count list the record dimensions, then row and column. A variable without record
    // dimensions uses only the first two entries, as nc_get_vara reads one entry per dimension of
    // the variable.
    const std::size_t nDims = plan_.recordDims.size() + 2;
    // count is 1 on every record dimension, so each read takes a single record.
    std::vector<std::size_t> start(nDims, 0), count(nDims, 1);
    const std::size_t rowAxis = v.recordVarying ? nDims - 2 : 0;
    count[rowAxis + 1] = static_cast<std::size_t>(plan_.cols);
    const std::int64_t records = v.recordVarying ? plan_.records : 1;
    for (std::int64_t rec = 0; rec < records; ++rec) {
      if (v.recordVarying) {
        std::int64_t rest = rec;
        // Splits the record index into one index per record dimension, the last fastest: with
        // lengths (3, 4), record 7 gives start (1, 3).
        for (std::size_t d = plan_.recordDims.size(); d-- > 0;) {
          const auto length = static_cast<std::int64_t>(file_.DimensionLength(plan_.recordDims[d]));
          start[d] = static_cast<std::size_t>(rest % length);
          rest /= length;
        }
      }
      for (std::int64_t row = 0; row < plan_.rows; row += rowsPerRead) {
        const std::int64_t n = std::min(rowsPerRead, plan_.rows - row);
        start[rowAxis] = static_cast<std::size_t>(row);
        count[rowAxis] = static_cast<std::size_t>(n);
        // Reads n rows in the variable's own netCDF type into in.
        const int status = nc_get_vara(file_.id(), v.var, start.data(), count.data(), in.data());
        if (status != NC_NOERR)
          return Fail("cannot read " + v.sourceName + " from " + input_ + ": " + NetcdfError(status));
        // ConvertValues converts n x cols values and updates this variable's extremes; the buffer
        // it returns is the one written.
        const void* result =
            ConvertValues(v, in.data(), out.data(), static_cast<std::size_t>(n * plan_.cols), extremes_[k]);
        writer_->WriteRows(dataNumbers_[k], static_cast<HvxLong>(rec), row, n, plan_.cols, result,
                           static_cast<int>(outSize));
        if (!writer_->ok()) return WriterFailed(v.name);
      }
      // Progress counts records of all data variables together, matching TotalRecords.
      listener_->Progress(++done, total);
    }
    // inexact holds the text of one 64-bit integer that an 8-byte real could not hold exactly.
    if (extremes_[k].inexact) {
      listener_->Warning(v.sourceName +
                         ": 64-bit integers are written as 8-byte reals, which hold integers up to 2^53 "
                         "exactly; some values (such as " +
                         *extremes_[k].inexact + ") lose precision");
    }
  }
  return true;
}

// Says when a text is longer than an entry holds and will be cut.
void Conversion::WarnIfCut(const std::string& text, const std::string& source, const std::string& entry) {
  if (text.size() <= MAX_ENTRY_TEXT) return;
  listener_->Warning(source + " holds " + std::to_string(text.size()) + " characters; " + entry + " keeps the first " +
                     std::to_string(MAX_ENTRY_TEXT));
}

void Conversion::WriteAttributes() {
  HvxWriter& w = *writer_;
  // TITLE is written first, from the title attribute or else the input's file stem; the loop below
  // skips writing it again but still warns when it is cut.
  w.GlobalText("TITLE", file_.GlobalText("title").value_or(FileStem(input_)));
  for (const auto& [source, entry] :
       {std::pair<const char*, const char*>{"title", "TITLE"}, {"source", "SOURCE"}, {"history", "HISTORY"}}) {
    const auto text = file_.GlobalText(source);
    if (!text) continue;
    WarnIfCut(*text, std::string("the global attribute ") + source, entry);
    if (std::string(entry) != "TITLE") w.GlobalText(entry, *text);
  }

  for (std::size_t k = 0; k < plan_.variables.size(); ++k) {
    const DataVariable& v = plan_.variables[k];
    const HvxLong n = dataNumbers_[k];
    const Extremes& e = extremes_[k];
    WarnIfCut(v.fieldName, v.sourceName + "'s long name", "FIELDNAM");
    w.VariableText("FIELDNAM", n, v.fieldName);
    if (v.units) {
      WarnIfCut(*v.units, v.sourceName + "'s units", "UNITS");
      w.VariableText("UNITS", n, *v.units);
    }
    // The declared valid range, else the extremes of the data.
    const bool hasMin = v.rule.validMin || e.any, hasMax = v.rule.validMax || e.any;
    const double lo = v.rule.validMin.value_or(e.min), hi = v.rule.validMax.value_or(e.max);
    if (hasMin) w.VariableNumber("VALIDMIN", n, v.type, lo);
    if (hasMax) w.VariableNumber("VALIDMAX", n, v.type, hi);
    if (hasMin) w.VariableNumber("SCALEMIN", n, v.type, lo);
    if (hasMax) w.VariableNumber("SCALEMAX", n, v.type, hi);
    // FILLVAL is written when a fill value was declared or when any value was counted as missing.
    if (v.rule.fillDeclared || e.missing > 0) w.VariableNumber("FILLVAL", n, v.type, v.rule.outputFill);
  }
  // LAT and LON get fixed names and units; the longitude range matches what FoldLongitude
  // produces.
  if (plan_.latitude) {
    w.VariableText("FIELDNAM", latNumber_, "Latitude");
    w.VariableText("UNITS", latNumber_, "degrees_north");
    w.VariableNumber("VALIDMIN", latNumber_, REAL4, -90);
    w.VariableNumber("VALIDMAX", latNumber_, REAL4, 90);
    w.VariableText("FIELDNAM", lonNumber_, "Longitude");
    w.VariableText("UNITS", lonNumber_, "degrees_east");
    w.VariableNumber("VALIDMIN", lonNumber_, REAL4, -180);
    w.VariableNumber("VALIDMAX", lonNumber_, REAL4, 180);
  }
  for (std::size_t k = 0; k < plan_.labels.size(); ++k) {
    w.VariableText("FIELDNAM", labelNumbers_[k], plan_.labels[k].fieldName);
    if (plan_.labels[k].units) w.VariableText("UNITS", labelNumbers_[k], *plan_.labels[k].units);
  }
}

ConversionResult Conversion::Run(const std::string& output) {
  if (!CheckInput()) return result_;
  plan_ = MakePlan(file_, options_.variables);
  if (!plan_.ok()) {
    Fail(input_ + ": " + plan_.refusal);
    return result_;
  }
  for (const std::string& warning : plan_.warnings) listener_->Warning(warning);
  if (!CheckCodecs() || !CheckSize()) return result_;

  OutputFiles files;
  std::string error;
  if (!files.Prepare(output, error)) {
    Fail(error);
    return result_;
  }
  // When the output already exists and has the input's device and inode, writing would destroy the
  // input, so it is refused.
  struct stat in, out;
  if (::stat(files.FinalPath().c_str(), &out) == 0 && ::stat(input_.c_str(), &in) == 0 && in.st_ino == out.st_ino &&
      in.st_dev == out.st_dev) {
    Fail("the output " + files.FinalPath() + " is the input");
    return result_;
  }

  // The file is created with no dimensions; every zVariable carries its own.
  const HvxLong noDims[] = {0};
  const HvxStatus created = HvxCall(OP_CREATE, ITEM_HVX, files.LibraryName().c_str(), 0, noDims, &id_, OP_END);
  if (HvxIsError(created)) {
    // Zero-filled, so the message is empty if the library gives no text.
    char text[300] = {};
    HvxCall(OP_SELECT, ITEM_STATUS, created, OP_GET, ITEM_STATUS_TEXT, text, OP_END);
    Fail("cannot create " + files.FinalPath() + ": " + text);
    return result_;
  }
  writer_ = std::make_unique<HvxWriter>(id_);
  extremes_.assign(plan_.variables.size(), Extremes{});
  const HvxStatus form =
      HvxCall(OP_SELECT, ITEM_HVX, id_, OP_PUT, ITEM_HVX_FORMAT, options_.singleFile ? SINGLE_FILE : MULTI_FILE,
              ITEM_HVX_MAJORITY, ROW_MAJOR, ITEM_HVX_ENCODING, options_.encoding, OP_END);
  // A failed format setting is recorded but still reaches the close below.
  bool ok = !HvxIsError(form) || Fail("cannot create " + files.FinalPath());
  // Out-of-memory is caught here so that the HVX file is still closed and the temporary files
  // discarded.
  try {
    ok = ok && CreateVariables() && WriteCoordinates() && WriteLabels() && WriteData();
    if (ok) {
      WriteAttributes();
      ok = writer_->ok() || WriterFailed("the attributes");
    }
  } catch (const std::bad_alloc&) {
    ok = Fail("not enough memory to convert " + input_);
  }
  // Closed whether or not the writing succeeded, before the files are discarded or committed.
  const HvxStatus closed = HvxCall(OP_SELECT, ITEM_HVX, id_, OP_CLOSE, ITEM_HVX, OP_END);
  // A close error replaces no earlier message: only the first failure is reported.
  if (ok && HvxIsError(closed)) ok = Fail("cannot write " + files.FinalPath());
  // The single-file form has no value files.
  const int valueFiles = options_.singleFile ? 0 : zVariables_;
  if (!ok) {
    files.Discard(valueFiles);
    return result_;
  }
  if (!files.Commit(valueFiles, error)) {
    Fail(error);
    return result_;
  }
  result_.ok = true;
  result_.output = files.FinalPath();
  for (const auto& v : plan_.variables) result_.variables.push_back(v.name);
  result_.records = plan_.records;
  result_.totalRecords = plan_.TotalRecords();
  return result_;
}

}  // namespace

// Catches out-of-memory raised outside Run's inner try, such as during planning; any prepared
// OutputFiles removes its temporary file as it is destroyed.
ConversionResult ConvertNetcdfToHvx(const std::string& input, const std::string& output,
                                    const ConversionOptions& options, ConversionListener* listener) {
  Conversion conversion(input, options, listener);
  try {
    return conversion.Run(output);
  } catch (const std::bad_alloc&) {
    ConversionResult failed;
    failed.error = "not enough memory to convert " + input;
    return failed;
  }
}
