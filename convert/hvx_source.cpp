/*
 * Wraps the HvxCall interface for reading. Open resolves the path, opens the file and switches it
 * to zMode 1, read-only and host decoding, then caches every variable's shape and the name and
 * scope of each attribute whose query succeeds. Later calls reuse the cached id: GlobalEntries and
 * VariableEntry fetch entries through the private Entry, which asks first for an entry's type and
 * count, then for its bytes, and turns them into text or doubles with DecodeHostValue. ReadPlane
 * reads one plane of one record in boxes bounded by HVX_MAX_TRANSFER_BYTES and spreads values
 * along dimensions they do not vary along. The destructor closes the file only if Open got as far
 * as opening it.
 */
#include "convert/hvx_source.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace {

// Strips the blanks the library pads fixed-size names with, so a padded name compares equal to its
// plain form.
std::string Trimmed(const char* text) {
  std::string s(text);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

// memcpy reads the value from bytes that may not be aligned for T; widening to double is exact for
// every integer type up to 32 bits and for float.
template <class T>
double Load(const void* bytes) {
  T v;
  std::memcpy(&v, bytes, sizeof v);
  return static_cast<double>(v);
}

// Entry items follow their entry item in the same order for every kind: existence, data type,
// number of elements, data specification, data.
constexpr HvxLong DATA_TYPE_OFFSET = 2, NUM_ELEMS_OFFSET = 3, DATA_OFFSET = 5;

}  // namespace

// INT1 and BYTE share a signed 8-bit reading, REAL4 and FLOAT a float reading; every other type,
// including EPOCH, is read as an 8-byte double, so bytes must hold at least 8 bytes then.
double DecodeHostValue(HvxDataType type, const void* bytes) {
  switch (type) {
    case INT1:
    case BYTE: return Load<std::int8_t>(bytes);
    case UINT1: return Load<std::uint8_t>(bytes);
    case INT2: return Load<std::int16_t>(bytes);
    case UINT2: return Load<std::uint16_t>(bytes);
    case INT4: return Load<std::int32_t>(bytes);
    case UINT4: return Load<std::uint32_t>(bytes);
    case REAL4:
    case FLOAT: return Load<float>(bytes);
    default: return Load<double>(bytes);
  }
}

// Writing the bound as d + 2 < size keeps the unsigned subtraction from wrapping for 0 or 1
// dimensions, where the result stays 1. Example: sizes {3, 4, 5, 6} give 3 * 4 = 12 planes of 5 x
// 6 values.
std::int64_t HvxVariableShape::Planes() const {
  std::int64_t n = 1;
  for (std::size_t d = 0; d + 2 < sizes.size(); ++d) n *= sizes[d];
  return n;
}

HvxSource::~HvxSource() {
  if (open_) HvxCall(OP_SELECT, ITEM_HVX, id_, OP_CLOSE, ITEM_HVX, OP_END);
}

std::string HvxSource::StatusText(HvxStatus status) {
  // Zeroed so the result is empty text if the library writes nothing into the buffer.
  char text[300] = {};
  HvxCall(OP_SELECT, ITEM_STATUS, status, OP_GET, ITEM_STATUS_TEXT, text, OP_END);
  return text;
}

bool HvxSource::Open(const std::string& path, std::string& error) {
  std::string name = path;
  // Drops a trailing .hvx in any letter case: OR-ing with 0x20 lowercases ASCII letters and leaves
  // '.' as it is, so "a.HVX" is opened as "a". A path of four or fewer characters is kept whole.
  if (name.size() > 4) {
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext) c = static_cast<char>(c | 0x20);
    if (ext == ".hvx") name.resize(name.size() - 4);
  }
  // A long path is reached through a descriptor of its folder: the library takes names of at
  // most HVX_PATH_MAX characters.
  int folder = -1;
  // With no slash, or a folder that cannot be opened, folder stays -1 and the long name goes to
  // the library unchanged.
  if (name.size() > static_cast<std::size_t>(HVX_PATH_MAX)) {
    const std::size_t slash = name.rfind('/');
    if (slash != std::string::npos)
      folder = ::open(name.substr(0, slash + 1).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // substr(slash) keeps the leading '/', so "/x/y/long/name" becomes "/proc/self/fd/7/name" when
    // the folder got descriptor 7.
    if (folder >= 0) name = "/proc/self/fd/" + std::to_string(folder) + name.substr(slash);
  }
  const HvxStatus opened = HvxCall(OP_OPEN, ITEM_HVX, name.c_str(), &id_, OP_END);
  // The descriptor is needed only while the library resolves the name, so it is closed whether the
  // open succeeded or not.
  if (folder >= 0) ::close(folder);
  if (HvxIsError(opened)) {
    error = "cannot read " + path + " as an HVX file: " + StatusText(opened);
    return false;
  }
  // Set before the mode settings, so the destructor closes the file even when a later step in Open
  // fails.
  open_ = true;
  HvxLong majority = ROW_MAJOR, rVars = 0, zVars = 0, attrs = 0;
  // Host decoding makes values arrive in the machine's own byte order, which DecodeHostValue and
  // the memcpy-based readers rely on.
  const HvxStatus set = HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZMODE, 1, ITEM_READONLY_MODE, -1, ITEM_DECODING,
                                HOST_DECODING, OP_GET, ITEM_HVX_MAJORITY, &majority, ITEM_HVX_NUMRVARS, &rVars,
                                ITEM_HVX_NUMZVARS, &zVars, ITEM_HVX_NUMATTRS, &attrs, OP_END);
  if (HvxIsError(set)) {
    error = "cannot read " + path + ": " + StatusText(set);
    return false;
  }
  // Any majority other than ROW_MAJOR is taken as column-major when ReadPlane unpacks boxes.
  rowMajor_ = majority == ROW_MAJOR;
  // In zMode 1 the variables are numbered 0 to rVars + zVars - 1; unlike the attribute loop, one
  // failing query makes the whole Open fail.
  for (HvxLong k = 0; k < rVars + zVars; ++k) {
    HvxVariableShape v;
    v.number = k;
    char text[HVX_NAME_MAX + 1] = {};
    HvxLong dims = 0, sizes[HVX_MAX_DIMS] = {}, varys[HVX_MAX_DIMS] = {}, recVary = 0;
    const HvxStatus s =
        HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, k, OP_GET, ITEM_ZVAR_NAME, text, ITEM_ZVAR_DATATYPE, &v.type,
                ITEM_ZVAR_NUMELEMS, &v.numElems, ITEM_ZVAR_NUMDIMS, &dims, ITEM_ZVAR_DIMSIZES, sizes, ITEM_ZVAR_RECVARY,
                &recVary, ITEM_ZVAR_DIMVARYS, varys, ITEM_ZVAR_MAXREC, &v.maxRecord, OP_END);
    if (HvxIsError(s)) {
      error = "cannot read the variables of " + path + ": " + StatusText(s);
      return false;
    }
    v.name = Trimmed(text);
    // Clamping the reported count to 0..HVX_MAX_DIMS keeps a damaged count from reading past the
    // local arrays.
    v.sizes.assign(sizes, sizes + std::clamp<HvxLong>(dims, 0, HVX_MAX_DIMS));
    for (std::size_t d = 0; d < v.sizes.size(); ++d) v.varys.push_back(varys[d] != NOVARY);
    v.recordVarying = recVary != NOVARY;
    variables_.push_back(std::move(v));
  }
  // An attribute whose name or scope cannot be read is skipped, so attributes_ can have gaps while
  // each info.number stays the library's number.
  for (HvxLong a = 0; a < attrs; ++a) {
    HvxAttributeInfo info;
    info.number = a;
    char text[HVX_NAME_MAX + 1] = {};
    HvxLong scope = 0;
    if (HvxIsError(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ATTR, a, OP_GET, ITEM_ATTR_NAME, text, ITEM_ATTR_SCOPE,
                           &scope, OP_END)))
      continue;
    info.name = Trimmed(text);
    info.global = scope == GLOBAL_SCOPE || scope == GLOBAL_SCOPE_ASSUMED;
    attributes_.push_back(std::move(info));
  }
  return true;
}

// entryItem selects the kind of entry; its type, count and data items sit at fixed offsets from
// it. Zero or negative counts, types of unknown size and any library error give nullopt.
std::optional<HvxEntryValue> HvxSource::Entry(HvxLong attribute, HvxLong entryItem, HvxLong entry) const {
  HvxEntryValue value;
  HvxLong count = 0;
  if (HvxIsError(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ATTR, attribute, entryItem, entry, OP_GET,
                         entryItem + DATA_TYPE_OFFSET, &value.type, entryItem + NUM_ELEMS_OFFSET, &count, OP_END)) ||
      count <= 0)
    return std::nullopt;
  const int size = HvxElementSize(value.type);
  if (size <= 0) return std::nullopt;
  // Example: a count of 3 for a 4-byte type gives a 12-byte buffer.
  std::vector<unsigned char> bytes(static_cast<std::size_t>(count) * static_cast<std::size_t>(size));
  if (HvxIsError(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ATTR, attribute, entryItem, entry, OP_GET,
                         entryItem + DATA_OFFSET, static_cast<void*>(bytes.data()), OP_END)))
    return std::nullopt;
  // Text keeps every byte but the trailing NULs, so a NUL in the middle stays in the string.
  if (value.IsText()) {
    value.text.assign(bytes.begin(), bytes.end());
    while (!value.text.empty() && value.text.back() == '\0') value.text.pop_back();
  } else {
    for (HvxLong k = 0; k < count; ++k) value.numbers.push_back(DecodeHostValue(value.type, &bytes[k * size]));
  }
  return value;
}

// Entries are kept in the order HvxEntryNumbers lists them, and only those that Entry can read.
std::vector<HvxEntryValue> HvxSource::GlobalEntries(const HvxAttributeInfo& attribute) const {
  std::vector<HvxEntryValue> entries;
  std::vector<HvxLong> numbers;
  HvxEntryNumbers(id_, attribute.number, ITEM_ATTR_MAXGENTRY, ITEM_ATTR_NUMGENTRIES, ITEM_GENTRY_EXISTENCE, numbers);
  for (const HvxLong e : numbers) {
    if (auto v = Entry(attribute.number, ITEM_GENTRY, e)) entries.push_back(std::move(*v));
  }
  return entries;
}

std::optional<HvxEntryValue> HvxSource::VariableEntry(const HvxAttributeInfo& attribute, HvxLong variable) const {
  // A variable-scope entry is numbered by the variable's zMode 1 number, so a global attribute has
  // no per-variable entry here.
  if (attribute.global) return std::nullopt;
  return Entry(attribute.number, ITEM_ZENTRY, variable);
}

std::optional<HvxEntryValue> HvxSource::VariableEntry(const std::string& attribute, HvxLong variable) const {
  // The first attribute whose trimmed name matches exactly, letter case included.
  for (const HvxAttributeInfo& a : attributes_) {
    if (a.name == attribute) return VariableEntry(a, variable);
  }
  return std::nullopt;
}

// Leading indices come from the plane number with the last leading dimension fastest; a
// non-varying dimension is read at index 0 but still divides. Example: sizes {3, 4, R, C}, plane
// 7: 7 % 4 = 3, then 1 % 3 = 1, giving indices {1, 3}.
HvxStatus HvxSource::ReadPlane(const HvxVariableShape& v, HvxLong record, std::int64_t plane, void* out) const {
  const int n = static_cast<int>(v.sizes.size());
  const std::int64_t size = static_cast<std::int64_t>(HvxElementSize(v.type)) * v.numElems;
  const std::int64_t rows = v.Rows(), cols = v.Cols();
  const bool rowsVary = n >= 2 && v.varys[n - 2], colsVary = n >= 1 && v.varys[n - 1];
  // Only the values along varying dimensions are read; the others repeat them.
  const std::int64_t readRows = rowsVary ? rows : 1, readCols = colsVary ? cols : 1;
  HvxLong indices[HVX_MAX_DIMS] = {}, counts[HVX_MAX_DIMS] = {}, intervals[HVX_MAX_DIMS] = {};
  std::fill(counts, counts + HVX_MAX_DIMS, 1);
  std::fill(intervals, intervals + HVX_MAX_DIMS, 1);
  std::int64_t rest = plane;
  for (int d = n - 3; d >= 0; --d) {
    indices[d] = v.varys[d] ? static_cast<HvxLong>(rest % v.sizes[d]) : 0;
    rest /= v.sizes[d];
  }
  // Example with a limit of 1000 bytes, 8-byte values and 50 columns: a whole row fits, so
  // colsPerRead is 50 and rowsPerRead is 1000 / 400 = 2; with 200 columns each box is one row of
  // 125 columns.
  const std::int64_t colsPerRead = std::min<std::int64_t>(readCols, HVX_MAX_TRANSFER_BYTES / size);
  const std::int64_t rowsPerRead =
      colsPerRead == readCols ? std::clamp<std::int64_t>(HVX_MAX_TRANSFER_BYTES / (readCols * size), 1, readRows) : 1;
  // Whole rows in row order go straight to their place; other boxes through `box`.
  const bool direct = rowsVary && colsVary && colsPerRead == cols && (rowMajor_ || rowsPerRead == 1 || n < 2);
  // compact holds the values actually read, readRows x readCols, before they are spread over the
  // plane.
  std::vector<unsigned char> compact(direct ? 0 : static_cast<std::size_t>(readRows * readCols * size));
  std::vector<unsigned char> box(direct ? 0 : static_cast<std::size_t>(rowsPerRead * colsPerRead * size));
  auto* target = static_cast<unsigned char*>(out);
  for (std::int64_t r0 = 0; r0 < readRows; r0 += rowsPerRead) {
    const std::int64_t nr = std::min(rowsPerRead, readRows - r0);
    for (std::int64_t c0 = 0; c0 < readCols; c0 += colsPerRead) {
      const std::int64_t nc = std::min(colsPerRead, readCols - c0);
      if (n >= 2) {
        indices[n - 2] = static_cast<HvxLong>(r0);
        counts[n - 2] = static_cast<HvxLong>(nr);
      }
      if (n >= 1) {
        indices[n - 1] = static_cast<HvxLong>(c0);
        counts[n - 1] = static_cast<HvxLong>(nc);
      }
      void* buffer = direct ? static_cast<void*>(target + r0 * cols * size) : static_cast<void*>(box.data());
      const HvxStatus s =
          HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, v.number, ITEM_ZVAR_RECNUMBER, record, ITEM_ZVAR_RECCOUNT, 1,
                  ITEM_ZVAR_RECINTERVAL, 1, ITEM_ZVAR_DIMINDICES, static_cast<const HvxLong*>(indices),
                  ITEM_ZVAR_DIMCOUNTS, static_cast<const HvxLong*>(counts), ITEM_ZVAR_DIMINTERVALS,
                  static_cast<const HvxLong*>(intervals), OP_GET, ITEM_ZVAR_HYPERDATA, buffer, OP_END);
      if (HvxIsError(s)) return s;
      if (direct) continue;
      // The box comes in the file's majority.
      for (std::int64_t i = 0; i < nr; ++i) {
        for (std::int64_t j = 0; j < nc; ++j) {
          // A column-major file delivers the nr x nc box column by column, so element (i, j) sits
          // at j * nr + i.
          const std::int64_t from = rowMajor_ ? i * nc + j : j * nr + i;
          std::memcpy(&compact[static_cast<std::size_t>(((r0 + i) * readCols + c0 + j) * size)],
                      &box[static_cast<std::size_t>(from * size)], static_cast<std::size_t>(size));
        }
      }
    }
  }
  if (direct) return HVX_OK;
  // Along a non-varying dimension the source index collapses to 0. Example: a 3 x 4 variable
  // varying only along columns reads one row of 4 and copies it into all 3 rows.
  for (std::int64_t i = 0; i < rows; ++i) {
    for (std::int64_t j = 0; j < cols; ++j) {
      const std::int64_t from = (rowsVary ? i : 0) * readCols + (colsVary ? j : 0);
      std::memcpy(target + (i * cols + j) * size, &compact[static_cast<std::size_t>(from * size)],
                  static_cast<std::size_t>(size));
    }
  }
  return HVX_OK;
}
