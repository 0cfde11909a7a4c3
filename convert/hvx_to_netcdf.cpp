/*
 * Converts an HVX file to a NetCDF-4 file, with Conversion::Run driving the steps in a fixed
 * order. It opens the source, Classify sorts its variables into data, one-value-per-record labels
 * and an optional lat/lon pair, ReadCoordinates reads that pair, and a temporary output file is
 * prepared. Labels, grid coordinates and data variables are then defined in that order, sharing
 * names_ so netCDF names stay unique, followed by global attributes, the end of define mode, and
 * the values written plane by plane. Grid size, record count and time unit found early are kept in
 * Conversion members for the later steps. A failure leaves its message in result_, and the
 * temporary file is removed unless the finished file was renamed onto the output path.
 */
#include "convert/hvx_to_netcdf.h"

#include <fcntl.h>
#include <netcdf.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <set>

#include "convert/hvx_source.h"

namespace {

// EPOCH milliseconds of 1970-01-01 and of 1582-10-15, the first day of the Gregorian calendar.
constexpr double EPOCH1970 = 719528.0 * 86400000.0;
constexpr double GREGORIAN_START = 577737.0 * 86400000.0;

std::string Lower(std::string s) {
  // Each char goes through unsigned char so std::tolower never gets a negative value.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A valid netCDF name for an HVX name: letters, digits and _ . @ + - (others become _),
// starting with a letter, different from every name in `used`.
std::string NetcdfName(const std::string& name, std::set<std::string>& used) {
  // Example: "2 m temp" becomes "2_m_temp", then "v_2_m_temp" because it starts with a digit; if
  // that is already in used, "v_2_m_temp_2", then "_3". The chosen name is added to used.
  std::string base;
  for (const unsigned char c : name) {
    base += (std::isalnum(c) || c == '_' || c == '.' || c == '@' || c == '+' || c == '-') ? static_cast<char>(c) : '_';
  }
  if (base.empty() || !std::isalpha(static_cast<unsigned char>(base[0]))) base = "v_" + base;
  std::string unique = base;
  for (int k = 2; used.count(unique); ++k) unique = base + "_" + std::to_string(k);
  used.insert(unique);
  return unique;
}

// Types without a case here give NC_NAT, which Classify uses to leave the variable out.
int NetcdfType(HvxDataType type) {
  switch (type) {
    case INT1:
    case BYTE: return NC_BYTE;
    case UINT1: return NC_UBYTE;
    case INT2: return NC_SHORT;
    case UINT2: return NC_USHORT;
    case INT4: return NC_INT;
    case UINT4: return NC_UINT;
    case REAL4:
    case FLOAT: return NC_FLOAT;
    case REAL8:
    case DOUBLE:
    case EPOCH: return NC_DOUBLE;
    default: return NC_NAT;
  }
}

// The netCDF output: a temporary file in the output's folder, renamed to its name when
// complete, removed otherwise.
class TemporaryOutput {
 public:
  ~TemporaryOutput() {
    // Commit clears temp_, so the file is removed only when the conversion did not finish.
    if (!temp_.empty()) ::unlink(temp_.c_str());
  }
  bool Prepare(const std::string& path, std::string& error) {
    final_ = path;
    const std::size_t slash = path.rfind('/');
    // Example: "out/a.nc" gives folder "out", "a.nc" gives ".", "/a.nc" gives "/".
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    // A path ending in '/' has no file name; for an empty path npos + 1 wraps to 0, which matches
    // the empty size, so it fails here too.
    if (slash + 1 == path.size()) {
      error = "no output file name in " + path;
      return false;
    }
    std::random_device device;
    // O_EXCL makes creation fail on an existing name, so no file is ever reused; EEXIST gets a new
    // random name up to 21 tries, any other error fails at once. The empty file is later
    // overwritten by nc_create with NC_CLOBBER.
    for (int attempt = 0;; ++attempt) {
      char name[32];
      std::snprintf(name, sizeof name, "/.HVX2NC-%08X.nc", static_cast<unsigned>(device()));
      const std::string candidate = folder + name;
      const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd >= 0) {
        ::close(fd);
        temp_ = candidate;
        return true;
      }
      if (errno != EEXIST || attempt == 20) {
        error = "cannot write into " + folder + ": " + std::strerror(errno);
        return false;
      }
    }
  }
  const std::string& TempPath() const { return temp_; }
  bool Commit(std::string& error) {
    // rename replaces the output path in one step, so a reader sees either the old file or the
    // complete new one.
    if (std::rename(temp_.c_str(), final_.c_str()) != 0) {
      error = "cannot write " + final_ + ": " + std::strerror(errno);
      return false;
    }
    temp_.clear();
    return true;
  }

 private:
  std::string temp_, final_;
};

enum class Role { Data, Label, Latitude, Longitude };

struct OutVariable {
  // Points into the HvxSource's variable list, which Conversion owns and leaves unchanged after
  // Open.
  const HvxVariableShape* source = nullptr;
  Role role = Role::Data;
  std::string name;  // netCDF name
  int ncType = NC_NAT;
  std::vector<int> dims;  // netCDF dimension ids
  int id = -1;
  bool time = false;  // the EPOCH label written as the time coordinate
};

class Conversion {
 public:
  Conversion(const std::string& input, const HvxToNetcdfOptions& options, ConversionListener* listener)
      : input_(input), options_(options), listener_(listener ? listener : &silent_) {}
  ConversionResult Run(const std::string& output);

 private:
  // Returns false so callers can write return Fail(...).
  bool Fail(const std::string& message) {
    result_.error = message;
    return false;
  }
  bool NcFail(int status, const std::string& what) {
    return Fail("cannot write " + what + " to " + output_ + ": " + nc_strerror(status));
  }
  bool Classify();
  bool ReadCoordinates();
  bool DefineFile();
  bool DefineCoordinates();
  bool DefineLabels();
  bool DefineData();
  void PutAttributes(const OutVariable& v);
  void PutGlobalAttributes();
  void PutNumber(int var, const char* name, int ncType, double value, const std::string& owner);
  int Dimension(std::int64_t size);
  HvxStatus LabelValue(const HvxVariableShape& label, HvxLong record, unsigned char* out) const;
  std::string Units(const HvxVariableShape& v) const;
  bool WriteCoordinates();
  bool WriteLabels();
  bool WriteData();

  std::string input_, output_;
  // Held by reference: the caller's options must outlive the Conversion.
  const HvxToNetcdfOptions& options_;
  ConversionListener silent_;
  ConversionListener* listener_;
  ConversionResult result_;
  HvxSource source_;
  int nc_ = -1;

  std::vector<OutVariable> data_, labels_;
  const HvxVariableShape* lat_ = nullptr;
  const HvxVariableShape* lon_ = nullptr;
  std::int64_t rows_ = 0, cols_ = 0;
  std::vector<double> latValues_, lonValues_;
  bool oneDimensional_ = false;  // lat along the rows, lon along the columns
  std::int64_t records_ = 0;
  // timeDim_ stays -1 when no record dimension is defined.
  int timeDim_ = -1, rowDim_ = -1, colDim_ = -1;
  // Keyed by size, so leading dimensions of equal size share one netCDF dimension.
  std::map<std::int64_t, int> otherDims_;
  std::set<std::string> names_;
  int latVar_ = -1, lonVar_ = -1;
  std::string timeUnits_, calendar_;
  // Milliseconds per unit of the written time values, chosen in DefineLabels and used in
  // WriteLabels.
  double timeUnit_ = 86400000.0;
};

// A label holds one value per record: record-varying, with every varying dimension of size 1 or
// less. Example: varying sizes {1} make a label, varying sizes {10} do not.
bool IsLabel(const HvxVariableShape& v) {
  if (!v.recordVarying) return false;
  for (std::size_t d = 0; d < v.sizes.size(); ++d) {
    if (v.varys[d] && v.sizes[d] > 1) return false;
  }
  return true;
}

// The one value of a record of a label (whose dimensions, if any, do not vary).
HvxStatus Conversion::LabelValue(const HvxVariableShape& label, HvxLong record, unsigned char* out) const {
  const std::size_t size = static_cast<std::size_t>(HvxElementSize(label.type));
  std::vector<unsigned char> plane(static_cast<std::size_t>(label.Rows() * label.Cols()) * size);
  const HvxStatus s = source_.ReadPlane(label, record, 0, plane.data());
  std::memcpy(out, plane.data(), size);
  return s;
}

std::string Conversion::Units(const HvxVariableShape& v) const {
  const auto units = source_.VariableEntry("UNITS", v.number);
  return units && units->IsText() ? units->text : std::string();
}

// Named variables are checked first, then every variable is sorted: text, multi-number values and
// unsupported types are left out, labels are taken, then the first non-record 2-D variable that
// looks like latitude or longitude by units or name, and only then the option filter.
bool Conversion::Classify() {
  for (const std::string& name : options_.variables) {
    const auto& vars = source_.Variables();
    if (std::none_of(vars.begin(), vars.end(), [&](const HvxVariableShape& v) { return v.name == name; }))
      return Fail(input_ + ": no variable named " + name);
  }
  for (const HvxVariableShape& v : source_.Variables()) {
    if (v.type == CHAR || v.type == UCHAR) {
      listener_->Warning(v.name + " holds text, which is not converted; left out");
      continue;
    }
    // Several numbers in one element is what a damaged file can say, and no netCDF shape:
    // the variable's planes would be read at that many times the size they are given.
    if (v.numElems != 1) {
      listener_->Warning(v.name + " has " + std::to_string(v.numElems) +
                         " numbers in each value, which only text may have; left out");
      continue;
    }
    if (NetcdfType(v.type) == NC_NAT) continue;
    if (IsLabel(v)) {
      labels_.push_back(OutVariable{&v, Role::Label});
      continue;
    }
    const std::string units = Lower(Units(v));
    const std::string name = Lower(v.name);
    const bool grid = !v.recordVarying && v.sizes.size() == 2;
    if (grid && !lat_ && (units == "degrees_north" || name == "lat" || name == "latitude")) {
      lat_ = &v;
      continue;
    }
    if (grid && !lon_ && (units == "degrees_east" || name == "lon" || name == "longitude")) {
      lon_ = &v;
      continue;
    }
    // Labels and lat/lon are taken before this filter, so naming one of them in the options leads
    // to the error below.
    if (!options_.variables.empty() &&
        std::find(options_.variables.begin(), options_.variables.end(), v.name) == options_.variables.end())
      continue;
    data_.push_back(OutVariable{&v, Role::Data});
  }
  for (const std::string& name : options_.variables) {
    if (std::none_of(data_.begin(), data_.end(), [&](const OutVariable& o) { return o.source->name == name; }))
      return Fail(input_ + ": " + name + " is a coordinate or record label, not a data variable");
  }
  if (data_.empty()) return Fail(input_ + ": no variable to convert");
  // The grid: the last two dimensions of the largest data variable.
  const HvxVariableShape* largest = data_[0].source;
  for (const OutVariable& o : data_) {
    if (o.source->Rows() * o.source->Cols() > largest->Rows() * largest->Cols()) largest = o.source;
  }
  rows_ = largest->Rows();
  cols_ = largest->Cols();
  auto fits = [&](const HvxVariableShape* g) { return g && g->Rows() == rows_ && g->Cols() == cols_; };
  // Both must exist and match the grid or both are dropped; the warning is given only when at
  // least one was found.
  if (!fits(lat_) || !fits(lon_)) {
    if (lat_ || lon_) listener_->Warning("LAT and LON are not both on the grid of " + largest->name + "; left out");
    lat_ = lon_ = nullptr;
  }
  // maxRecord + 1 is the record count, and a maxRecord of -1 adds nothing; non-record data
  // variables do not count.
  for (const OutVariable& o : data_) {
    if (o.source->recordVarying) records_ = std::max<std::int64_t>(records_, o.source->maxRecord + 1);
  }
  for (const OutVariable& o : labels_) records_ = std::max<std::int64_t>(records_, o.source->maxRecord + 1);
  return true;
}

bool Conversion::ReadCoordinates() {
  // After Classify, lat_ and lon_ are both set or both null, so checking one is enough.
  if (!lat_) return true;
  for (auto [grid, values] : {std::pair{lat_, &latValues_}, std::pair{lon_, &lonValues_}}) {
    std::vector<double> raw(static_cast<std::size_t>(rows_ * cols_));
    std::vector<unsigned char> bytes(raw.size() * static_cast<std::size_t>(HvxElementSize(grid->type)));
    // Record 0, plane 0: coordinates are non-record 2-D variables, so this is all their values.
    const HvxStatus s = source_.ReadPlane(*grid, 0, 0, bytes.data());
    if (HvxIsError(s)) return Fail("cannot read " + grid->name + " from " + input_ + ": " + HvxSource::StatusText(s));
    for (std::size_t k = 0; k < raw.size(); ++k) {
      raw[k] = DecodeHostValue(grid->type, &bytes[k * static_cast<std::size_t>(HvxElementSize(grid->type))]);
    }
    *values = std::move(raw);
  }
  // Latitudes that change along the rows only and longitudes along the columns only are 1-D
  // coordinates.
  bool latRows = true, lonCols = true;
  // latRows needs every row to be constant, lonCols every row to equal row 0; the scan stops once
  // both fail. Example: lat {10,10,20,20} and lon {1,2,1,2} on 2 x 2 are 1-D.
  for (std::int64_t i = 0; i < rows_ && (latRows || lonCols); ++i) {
    for (std::int64_t j = 0; j < cols_; ++j) {
      latRows = latRows && latValues_[i * cols_ + j] == latValues_[i * cols_];
      lonCols = lonCols && lonValues_[i * cols_ + j] == lonValues_[j];
    }
  }
  oneDimensional_ = latRows && lonCols;
  return true;
}

// Creates a dimension named "n" plus its size once, e.g. "n7", and reuses it for every later
// leading dimension of that size.
int Conversion::Dimension(std::int64_t size) {
  const auto found = otherDims_.find(size);
  if (found != otherDims_.end()) return found->second;
  int dim = -1;
  nc_def_dim(nc_, ("n" + std::to_string(size)).c_str(), static_cast<std::size_t>(size), &dim);
  otherDims_[size] = dim;
  return dim;
}

// A failure only warns, so one bad attribute does not stop the conversion.
void Conversion::PutNumber(int var, const char* name, int ncType, double value, const std::string& owner) {
  const int status = nc_put_att_double(nc_, var, name, ncType, 1, &value);
  if (status != NC_NOERR)
    listener_->Warning(owner + ": " + name + " " + std::to_string(value) + " not written: " + nc_strerror(status));
}

// The grid dimensions are named lat and lon only when 1-D coordinate variables of those names go
// on them; otherwise they are y and x, and 2-D lat/lon variables are deflated and linked through
// the coordinates attribute DefineData writes.
bool Conversion::DefineCoordinates() {
  const bool named = lat_ && oneDimensional_;
  int status = nc_def_dim(nc_, named ? "lat" : "y", static_cast<std::size_t>(rows_), &rowDim_);
  if (status == NC_NOERR) status = nc_def_dim(nc_, named ? "lon" : "x", static_cast<std::size_t>(cols_), &colDim_);
  if (status != NC_NOERR) return NcFail(status, "the grid's dimensions");
  if (!lat_) return true;
  for (const bool latitude : {true, false}) {
    const int ndims = oneDimensional_ ? 1 : 2;
    const int dims2[] = {rowDim_, colDim_};
    const int* dims = oneDimensional_ ? (latitude ? &rowDim_ : &colDim_) : dims2;
    const std::string name = NetcdfName(latitude ? "lat" : "lon", names_);
    int& var = latitude ? latVar_ : lonVar_;
    status = nc_def_var(nc_, name.c_str(), NC_FLOAT, ndims, dims, &var);
    if (status != NC_NOERR) return NcFail(status, name);
    auto text = [&](const char* att, const std::string& value) {
      nc_put_att_text(nc_, var, att, value.size(), value.c_str());
    };
    text("standard_name", latitude ? "latitude" : "longitude");
    text("long_name", latitude ? "Latitude" : "Longitude");
    text("units", latitude ? "degrees_north" : "degrees_east");
    if (oneDimensional_) text("axis", latitude ? "Y" : "X");
    if (!oneDimensional_) nc_def_var_deflate(nc_, var, 1, 1, NETCDF_DEFLATE_LEVEL);
  }
  return true;
}

bool Conversion::DefineLabels() {
  // The EPOCH label is the time coordinate; without one the first label names the record
  // dimension and is its coordinate.
  auto timeLabel =
      std::find_if(labels_.begin(), labels_.end(), [](const OutVariable& o) { return o.source->type == EPOCH; });
  OutVariable* coordinate = timeLabel != labels_.end() ? &*timeLabel : (labels_.empty() ? nullptr : &labels_[0]);
  std::string dimName = "time";
  // A non-EPOCH coordinate label gives the record dimension its lowercased netCDF name, and below
  // its variable takes that same name, making it the dimension's coordinate variable.
  if (coordinate && !(coordinate->source->type == EPOCH)) dimName = NetcdfName(Lower(coordinate->source->name), names_);
  // A record dimension is needed when any data variable has records or any label exists, since
  // labels are defined on it.
  if (records_ > 0 || coordinate) {
    const int status = nc_def_dim(nc_, dimName.c_str(), NC_UNLIMITED, &timeDim_);
    if (status != NC_NOERR) return NcFail(status, "the record dimension");
  }
  for (OutVariable& o : labels_) {
    o.time = &o == coordinate && o.source->type == EPOCH;
    if (&o == coordinate) {
      o.name = o.time ? NetcdfName("time", names_) : dimName;
    } else {
      o.name = NetcdfName(o.source->name, names_);
    }
    o.ncType = NetcdfType(o.source->type);
    o.dims = {timeDim_};
    const int status = nc_def_var(nc_, o.name.c_str(), o.ncType, 1, &timeDim_, &o.id);
    if (status != NC_NOERR) return NcFail(status, o.name);
    if (o.time) {
      // The largest unit that holds every time exactly.
      static constexpr double MILLISECONDS_PER_UNIT[] = {86400000.0, 3600000.0, 60000.0, 1000.0, 1.0};
      static constexpr const char* UNIT_NAMES[] = {"days", "hours", "minutes", "seconds", "milliseconds"};
      std::vector<unsigned char> value(8);
      bool early = false;
      std::size_t unit = 0;
      for (HvxLong r = 0; r <= o.source->maxRecord; ++r) {
        if (HvxIsError(LabelValue(*o.source, r, value.data()))) continue;
        const double e = DecodeHostValue(EPOCH, value.data());
        // Any time before the Gregorian start makes the calendar proleptic_gregorian.
        early = early || e < GREGORIAN_START;
        while (unit + 1 < std::size(MILLISECONDS_PER_UNIT) &&
               std::fmod(e - EPOCH1970, MILLISECONDS_PER_UNIT[unit]) != 0)
          ++unit;
      }
      timeUnit_ = MILLISECONDS_PER_UNIT[unit];
      const char* unitName = UNIT_NAMES[unit];
      timeUnits_ = std::string(unitName) + " since 1970-01-01 00:00:00";
      calendar_ = early ? "proleptic_gregorian" : "standard";
      nc_put_att_text(nc_, o.id, "units", timeUnits_.size(), timeUnits_.c_str());
      nc_put_att_text(nc_, o.id, "calendar", calendar_.size(), calendar_.c_str());
      nc_put_att_text(nc_, o.id, "standard_name", 4, "time");
      nc_put_att_text(nc_, o.id, "axis", 1, "T");
    }
    PutAttributes(o);
  }
  return true;
}

// Dimensions are the record dimension if the variable has records, then one sized dimension per
// leading dimension, then the grid's two when the last two match it. Example: sizes {3, 5, 6} on a
// 5 x 6 grid give {n3, y, x}; sizes {7} give {n7}.
bool Conversion::DefineData() {
  for (OutVariable& o : data_) {
    const HvxVariableShape& v = *o.source;
    o.name = NetcdfName(v.name, names_);
    o.ncType = NetcdfType(v.type);
    if (v.recordVarying) o.dims.push_back(timeDim_);
    const bool onGrid = v.sizes.size() >= 2 && v.Rows() == rows_ && v.Cols() == cols_;
    const std::size_t lead = onGrid ? v.sizes.size() - 2 : v.sizes.size();
    for (std::size_t d = 0; d < lead; ++d) o.dims.push_back(Dimension(v.sizes[d]));
    if (onGrid) {
      o.dims.push_back(rowDim_);
      o.dims.push_back(colDim_);
    }
    int status = nc_def_var(nc_, o.name.c_str(), o.ncType, static_cast<int>(o.dims.size()), o.dims.data(), &o.id);
    if (status != NC_NOERR) return NcFail(status, o.name);
    // One chunk per plane of each record.
    std::vector<std::size_t> chunks(o.dims.size(), 1);
    if (v.sizes.size() >= 2) chunks[chunks.size() - 2] = static_cast<std::size_t>(v.Rows());
    if (!v.sizes.empty()) chunks.back() = static_cast<std::size_t>(v.Cols());
    if (!o.dims.empty()) {
      status = nc_def_var_chunking(nc_, o.id, NC_CHUNKED, chunks.data());
      if (status == NC_NOERR) status = nc_def_var_deflate(nc_, o.id, 1, 1, NETCDF_DEFLATE_LEVEL);
      if (status != NC_NOERR) return NcFail(status, o.name);
    }
    PutAttributes(o);
    // With 1-D coordinates the lat and lon dimension names already tie the data to them, so only
    // 2-D coordinates need the attribute.
    if (onGrid && lat_ && !oneDimensional_) {
      const std::string coords = "lon lat";
      nc_put_att_text(nc_, o.id, "coordinates", coords.size(), coords.c_str());
    }
    result_.variables.push_back(o.name);
    // The total matches the Progress steps WriteData takes: one per record, or one for a variable
    // without records.
    result_.totalRecords += v.recordVarying ? std::max<std::int64_t>(v.maxRecord + 1, 0) : 1;
  }
  return true;
}

// The variable's attribute entries: FIELDNAM, UNITS, VALIDMIN, VALIDMAX and FILLVAL under their
// CF names, the others under their own.
void Conversion::PutAttributes(const OutVariable& o) {
  // used starts with names this code writes itself, so a same-named HVX attribute gets a suffix,
  // e.g. "axis" becomes "axis_2".
  static const std::map<std::string, std::string> NAMES = {{"FIELDNAM", "long_name"},
                                                           {"UNITS", "units"},
                                                           {"VALIDMIN", "valid_min"},
                                                           {"VALIDMAX", "valid_max"},
                                                           {"FILLVAL", "_FillValue"}};
  std::set<std::string> used = {"coordinates", "standard_name", "axis", "calendar"};
  for (const HvxAttributeInfo& a : source_.Attributes()) {
    if (a.global) continue;
    const auto entry = source_.VariableEntry(a, o.source->number);
    if (!entry) continue;
    const auto known = NAMES.find(a.name);
    // These describe the EPOCH milliseconds, not the rescaled times written, so the time
    // coordinate leaves them out.
    if (o.time && (a.name == "UNITS" || a.name == "VALIDMIN" || a.name == "VALIDMAX" || a.name == "FILLVAL")) continue;
    const std::string name = known != NAMES.end() ? known->second : NetcdfName(a.name, used);
    // A mapped name already taken by an earlier attribute, e.g. one named "units", makes the
    // mapped one be left out.
    if (known != NAMES.end() && used.count(name)) continue;
    used.insert(name);
    if (entry->IsText()) {
      nc_put_att_text(nc_, o.id, name.c_str(), entry->text.size(), entry->text.c_str());
    } else if (name == "_FillValue" || name == "valid_min" || name == "valid_max") {
      // These have the variable's own type.
      PutNumber(o.id, name.c_str(), o.ncType, entry->numbers[0], o.source->name);
    } else {
      // Other numeric entries keep their own HVX type, mapped to netCDF.
      const int type = NetcdfType(entry->type);
      nc_put_att_double(nc_, o.id, name.c_str(), type, entry->numbers.size(), entry->numbers.data());
    }
  }
}

// A known name is used only while free; text entries are joined with newlines, skipping non-text
// entries among them, and numeric entries are concatenated under the first entry's type.
void Conversion::PutGlobalAttributes() {
  static const std::map<std::string, std::string> NAMES = {
      {"TITLE", "title"}, {"SOURCE", "source"}, {"HISTORY", "history"}};
  std::set<std::string> used;
  for (const HvxAttributeInfo& a : source_.Attributes()) {
    if (!a.global) continue;
    const std::vector<HvxEntryValue> entries = source_.GlobalEntries(a);
    if (entries.empty()) continue;
    const auto known = NAMES.find(a.name);
    const std::string name =
        known != NAMES.end() && !used.count(known->second) ? known->second : NetcdfName(a.name, used);
    used.insert(name);
    if (entries[0].IsText()) {
      // Text entries one per line.
      std::string text;
      for (const HvxEntryValue& e : entries) {
        if (e.IsText()) text += (text.empty() ? "" : "\n") + e.text;
      }
      nc_put_att_text(nc_, NC_GLOBAL, name.c_str(), text.size(), text.c_str());
    } else {
      std::vector<double> numbers;
      for (const HvxEntryValue& e : entries) numbers.insert(numbers.end(), e.numbers.begin(), e.numbers.end());
      nc_put_att_double(nc_, NC_GLOBAL, name.c_str(), NetcdfType(entries[0].type), numbers.size(), numbers.data());
    }
  }
  // Conventions is added only if no HVX global attribute already produced that name.
  if (!used.count("Conventions")) nc_put_att_text(nc_, NC_GLOBAL, "Conventions", 6, "CF-1.8");
}

bool Conversion::DefineFile() {
  // Labels come first so the record coordinate gets its preferred name before lat/lon and data
  // variables take names.
  names_ = {};
  return DefineLabels() && DefineCoordinates() && DefineData();
}

bool Conversion::WriteCoordinates() {
  if (!lat_) return true;
  for (const bool latitude : {true, false}) {
    const std::vector<double>& values = latitude ? latValues_ : lonValues_;
    std::vector<float> out;
    if (oneDimensional_) {
      const std::int64_t n = latitude ? rows_ : cols_;
      // For 1-D output latitude is the first column (k * cols_) and longitude the first row (k),
      // both narrowed to float.
      for (std::int64_t k = 0; k < n; ++k) out.push_back(static_cast<float>(values[latitude ? k * cols_ : k]));
    } else {
      out.assign(values.begin(), values.end());
    }
    const int status = nc_put_var_float(nc_, latitude ? latVar_ : lonVar_, out.data());
    if (status != NC_NOERR) return NcFail(status, latitude ? "lat" : "lon");
  }
  return true;
}

bool Conversion::WriteLabels() {
  for (const OutVariable& o : labels_) {
    const int size = HvxElementSize(o.source->type);
    // One slot per record, read in order; a label with maxRecord -1 gets an empty buffer and is
    // skipped below.
    std::vector<unsigned char> values(static_cast<std::size_t>(std::max<HvxLong>(o.source->maxRecord + 1, 0) * size));
    for (HvxLong r = 0; r <= o.source->maxRecord; ++r) {
      const HvxStatus s = LabelValue(*o.source, r, &values[static_cast<std::size_t>(r * size)]);
      if (HvxIsError(s))
        return Fail("cannot read " + o.source->name + " from " + input_ + ": " + HvxSource::StatusText(s));
      if (o.time) {
        double e = DecodeHostValue(EPOCH, &values[static_cast<std::size_t>(r * size)]);
        // The EPOCH value is rewritten in its own slot as a double in the chosen unit since 1970,
        // the form the time variable was defined with.
        e = (e - EPOCH1970) / timeUnit_;
        std::memcpy(&values[static_cast<std::size_t>(r * size)], &e, sizeof e);
      }
    }
    if (values.empty()) continue;
    const std::size_t start[] = {0}, count[] = {static_cast<std::size_t>(o.source->maxRecord + 1)};
    const int status = nc_put_vara(nc_, o.id, start, count, values.data());
    if (status != NC_NOERR) return NcFail(status, o.name);
  }
  return true;
}

// Each record's planes are written one at a time at their record and leading indices. Example:
// sizes {3, 5, 6} with records, record 4, plane 2: start {4, 2, 0, 0}, count {1, 1, 5, 6}.
bool Conversion::WriteData() {
  std::int64_t done = 0;
  std::vector<unsigned char> plane;
  for (const OutVariable& o : data_) {
    const HvxVariableShape& v = *o.source;
    const std::int64_t size = HvxElementSize(v.type);
    plane.resize(static_cast<std::size_t>(v.Rows() * v.Cols() * size));
    const std::int64_t records = v.recordVarying ? v.maxRecord + 1 : 1;
    const std::size_t nDims = o.dims.size();
    for (std::int64_t r = 0; r < records; ++r) {
      for (std::int64_t p = 0; p < v.Planes(); ++p) {
        const HvxStatus s = source_.ReadPlane(v, static_cast<HvxLong>(r), p, plane.data());
        if (HvxIsError(s)) return Fail("cannot read " + v.name + " from " + input_ + ": " + HvxSource::StatusText(s));
        std::vector<std::size_t> start(nDims, 0), count(nDims, 1);
        std::size_t d = 0;
        if (v.recordVarying) start[d++] = static_cast<std::size_t>(r);
        // The plane's leading indices, the last varying fastest.
        std::int64_t rest = p;
        // Only the last two dimensions get full counts, so variables off the grid, whose last two
        // dimensions have their own netCDF dimensions, are placed the same way.
        const std::size_t leadDims = v.sizes.size() >= 2 ? v.sizes.size() - 2 : 0;
        for (std::size_t k = leadDims; k-- > 0;) {
          start[d + k] = static_cast<std::size_t>(rest % v.sizes[k]);
          rest /= v.sizes[k];
        }
        if (v.sizes.size() >= 2) count[nDims - 2] = static_cast<std::size_t>(v.Rows());
        if (!v.sizes.empty()) count[nDims - 1] = static_cast<std::size_t>(v.Cols());
        const int status = nc_put_vara(nc_, o.id, start.data(), count.data(), plane.data());
        if (status != NC_NOERR) return NcFail(status, o.name);
      }
      listener_->Progress(++done, result_.totalRecords);
    }
  }
  return true;
}

// Coordinates are read before any output exists, so a bad input leaves no file behind. nc_close is
// called after every successful create, even after a failure, so the handle is released; its error
// is reported only if all else succeeded.
ConversionResult Conversion::Run(const std::string& output) {
  output_ = output;
  std::string error;
  if (!source_.Open(input_, error)) {
    Fail(error);
    return result_;
  }
  if (!Classify() || !ReadCoordinates()) return result_;
  TemporaryOutput file;
  if (!file.Prepare(output, error)) {
    Fail(error);
    return result_;
  }
  struct stat in, out;
  std::string inputFile = input_;
  // Open accepts the path without .hvx, so the same-file check tries that name when the given one
  // does not exist.
  if (::stat(inputFile.c_str(), &in) != 0) inputFile += ".hvx";
  // Comparing device and inode catches the output being the input under another path, before
  // nc_create would overwrite it.
  if (::stat(output.c_str(), &out) == 0 && ::stat(inputFile.c_str(), &in) == 0 && in.st_ino == out.st_ino &&
      in.st_dev == out.st_dev) {
    Fail("the output " + output + " is the input");
    return result_;
  }
  int status = nc_create(file.TempPath().c_str(), NC_CLOBBER | NC_NETCDF4, &nc_);
  if (status != NC_NOERR) {
    Fail("cannot create " + output + ": " + nc_strerror(status));
    return result_;
  }
  bool ok = DefineFile();
  if (ok) {
    PutGlobalAttributes();
    status = nc_enddef(nc_);
    // NcFail returns false, so ok becomes false with the message recorded.
    ok = status == NC_NOERR || NcFail(status, "the header");
  }
  ok = ok && WriteCoordinates() && WriteLabels() && WriteData();
  status = nc_close(nc_);
  if (ok && status != NC_NOERR) ok = NcFail(status, "the file");
  if (!ok || !file.Commit(error)) {
    if (ok) Fail(error);
    return result_;
  }
  result_.ok = true;
  result_.output = output;
  result_.records = records_;
  return result_;
}

}  // namespace

// Out of memory becomes a failed result; the temporary file is removed while the stack unwinds.
// Other exceptions pass to the caller.
ConversionResult ConvertHvxToNetcdf(const std::string& input, const std::string& output,
                                    const HvxToNetcdfOptions& options, ConversionListener* listener) {
  Conversion conversion(input, options, listener);
  try {
    return conversion.Run(output);
  } catch (const std::bad_alloc&) {
    ConversionResult failed;
    failed.error = "not enough memory to convert " + input;
    return failed;
  }
}
