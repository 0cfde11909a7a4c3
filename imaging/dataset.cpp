#include "imaging/dataset.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "imaging/grid_reader.h"
#include "report/format_text.h"

namespace {

// Name buffers hold the longest name the library returns and its terminator.
constexpr std::size_t NAME_BUFFER = HVX_NAME_MAX + 1;
// Any element of any data type fits in this many bytes.
constexpr std::size_t LARGEST_ELEMENT = 8;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
using Block = std::unique_ptr<unsigned char, FreeDeleter>;

// A zero-filled block for n elements of any type (at least one element); null when n is
// negative or the allocation fails.
Block AllocateElements(HvxLong n, std::size_t extra = 0) {
  if (n < 0) return nullptr;
  const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 1;
  return Block(static_cast<unsigned char*>(std::calloc(count * LARGEST_ELEMENT + extra, 1)));
}

// The entry of attribute for variable v: entry 0 of a global attribute, entry v otherwise.
struct EntryItems {
  HvxLong select;
  HvxLong number;
  HvxLong dataType;
  HvxLong numElems;
  HvxLong data;
};

EntryItems EntryFor(HvxLong scope, HvxLong variable) {
  if (scope == GLOBAL_SCOPE || scope == GLOBAL_SCOPE_ASSUMED)
    return {ITEM_GENTRY, 0, ITEM_GENTRY_DATATYPE, ITEM_GENTRY_NUMELEMS, ITEM_GENTRY_DATA};
  return {ITEM_ZENTRY, variable, ITEM_ZENTRY_DATATYPE, ITEM_ZENTRY_NUMELEMS, ITEM_ZENTRY_DATA};
}

// Reads the selected attribute's entry for (scope, variable) into a new block. The attribute
// is selected already. On success the block holds n elements of type.
HvxStatus ReadEntry(HvxId handle, HvxLong scope, HvxLong variable, HvxDataType& type, HvxLong& n, Block& block) {
  const EntryItems items = EntryFor(scope, variable);
  type = 0;
  n = 0;
  HvxStatus status = HvxCall(OP_SELECT, ITEM_HVX, handle, items.select, items.number, OP_GET, items.dataType, &type,
                             items.numElems, &n, OP_END);
  if (HvxIsError(status)) return status;
  block = AllocateElements(n);
  if (!block) return BAD_MALLOC;
  return HvxCall(OP_SELECT, ITEM_HVX, handle, OP_GET, items.data, static_cast<void*>(block.get()), OP_END);
}

// Text of the formatted value, cut at capacity characters.
void SetCut(std::string& out, const char* text, std::size_t capacity) {
  out.assign(text, std::min(std::strlen(text), capacity));
}

template <class T>
T Load(const void* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace

HvxStatus OpenDataset(Dataset& d, const char* path) {
  d.ready = false;
  if (!path) return BAD_HVX_NAME;
  // The old record held 256 bytes; a longer path would be cut silently into another name.
  if (std::strlen(path) > DATASET_PATH_MAX) return BAD_HVX_NAME;
  d.path = path;
  d.sourceFile.clear();
  // Only an extension of the file's own name goes: a dot in a folder name ("run.v2/coads")
  // is part of the path.
  const std::size_t slash = d.path.find_last_of("\\/");
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = d.path.rfind('.');
  if (dot != std::string::npos && dot >= nameStart) d.path.erase(dot);
  d.baseName = d.path.substr(nameStart);
  const std::size_t baseDot = d.baseName.rfind('.');
  if (baseDot != std::string::npos) d.baseName.erase(baseDot);

  HvxStatus status =
      HvxCall(OP_OPEN, ITEM_HVX, d.path.c_str(), &d.handle, OP_SELECT, ITEM_ZMODE, 1, ITEM_READONLY_MODE, -1, OP_END);
  if (HvxIsError(status)) return status;
  d.handleValid = true;
  d.title.clear();

  // The title; any failure leaves it empty without a report.
  HvxLong n = 0;
  HvxStatus titleStatus = HvxCall(OP_SELECT, ITEM_HVX, d.handle, ITEM_ATTR_NAME, "TITLE", ITEM_GENTRY, 0, OP_GET,
                                  ITEM_GENTRY_NUMELEMS, &n, OP_END);
  if (!HvxIsError(titleStatus)) {
    // Room for n elements of any type: a TITLE entry that is not text must not overrun.
    Block buffer = AllocateElements(n, 1);
    if (buffer) {
      titleStatus = HvxCall(OP_SELECT, ITEM_HVX, d.handle, OP_GET, ITEM_GENTRY_DATA,
                            reinterpret_cast<char*>(buffer.get()), OP_END);
      if (titleStatus >= 0) {
        const std::size_t end = std::min<std::size_t>(static_cast<std::size_t>(n), DATASET_TITLE_MAX);
        buffer.get()[end] = 0;
        d.title = reinterpret_cast<const char*>(buffer.get());
      }
    }
  }

  for (HvxLong& size : d.dimSizes) size = 0;
  status = HvxCall(OP_SELECT, ITEM_HVX, d.handle, OP_GET, ITEM_RVARS_NUMDIMS, &d.numDims, ITEM_RVARS_DIMSIZES,
                   d.dimSizes, ITEM_HVX_ENCODING, &d.encoding, ITEM_HVX_MAJORITY, &d.majority, ITEM_ZVARS_MAXREC,
                   &d.lastRecord, ITEM_HVX_NUMZVARS, &d.numVariables, ITEM_HVX_NUMATTRS, &d.numAttributes, OP_END);
  if (!HvxIsError(status)) d.ready = true;
  return status;
}

HvxStatus CloseDataset(Dataset& d) {
  const HvxStatus status = HvxCall(OP_SELECT, ITEM_HVX, d.handle, OP_CLOSE, ITEM_HVX, OP_END);
  d.handleValid = false;
  d.ready = false;
  d.lastRecord = 0;
  return status;
}

HvxStatus ReadVariableName(const Dataset& d, HvxLong v, std::string& name) {
  char buffer[NAME_BUFFER] = {};
  const HvxStatus status = HvxCall(OP_SELECT, ITEM_HVX, d.handle, ITEM_ZVAR, v, OP_GET, ITEM_ZVAR_NAME, buffer, OP_END);
  buffer[NAME_BUFFER - 1] = '\0';
  name = TrimTrailingBlanks(buffer);
  return status;
}

std::string TrimTrailingBlanks(std::string name) {
  const std::size_t end = name.find_last_not_of(' ');
  name.erase(end == std::string::npos ? 0 : end + 1);
  return name;
}

HvxStatus ReadAttributeText(const Dataset& d, HvxLong variable, const char* attribute, std::string& out,
                            std::size_t capacity) {
  HvxLong scope = 0;
  HvxStatus status =
      HvxCall(OP_SELECT, ITEM_HVX, d.handle, ITEM_ATTR_NAME, attribute, OP_GET, ITEM_ATTR_SCOPE, &scope, OP_END);
  if (HvxIsError(status)) return status;
  HvxDataType type = 0;
  HvxLong n = 0;
  Block block;
  status = ReadEntry(d.handle, scope, variable, type, n, block);
  if (HvxIsError(status)) return status;
  return FormatValue(type, block.get(), n, out, capacity);
}

HvxStatus ReadAttributeReal(const Dataset& d, const char* variable, const char* attribute, float& out) {
  HvxLong scope = 0;
  HvxLong v = 0;
  HvxStatus status = HvxCall(OP_SELECT, ITEM_HVX, d.handle, ITEM_ATTR_NAME, attribute, OP_GET, ITEM_ATTR_SCOPE, &scope,
                             ITEM_ZVAR_NUMBER, variable, &v, OP_END);
  if (HvxIsError(status)) return status;
  HvxDataType type = 0;
  HvxLong n = 0;
  Block block;
  status = ReadEntry(d.handle, scope, v, type, n, block);
  if (status < 0) return status;
  float value = 0.0f;
  const HvxStatus converted = ConvertToReal4(block.get(), &value, CanonicalType(type), 1);
  if (converted == HVX_OK) out = value;
  return converted;
}

HvxStatus ReadVariableValueText(const Dataset& d, const char* variable, HvxLong record, std::string& out,
                                std::size_t capacity) {
  HvxLong v = 0;
  HvxStatus status = HvxCall(OP_SELECT, ITEM_HVX, d.handle, OP_GET, ITEM_ZVAR_NUMBER, variable, &v, OP_END);
  if (HvxIsError(status)) return status;
  // One value holds NumElems elements: a character variable of many elements needs more than
  // the old 48-byte buffer, so the buffer is sized from the variable.
  HvxLong numElems = 1;
  status = HvxCall(OP_SELECT, ITEM_HVX, d.handle, ITEM_ZVAR, v, OP_GET, ITEM_ZVAR_NUMELEMS, &numElems, OP_END);
  if (HvxIsError(status)) return status;
  Block buffer = AllocateElements(std::max<HvxLong>(numElems, 6));
  if (!buffer) return BAD_MALLOC;
  const HvxLong zeros[HVX_MAX_DIMS] = {};
  HvxDataType type = 0;
  status = HvxCall(OP_SELECT, ITEM_HVX, d.handle, ITEM_ZVAR, v, ITEM_ZVAR_RECNUMBER, record, ITEM_ZVAR_DIMINDICES,
                   zeros, OP_GET, ITEM_ZVAR_DATATYPE, &type, ITEM_ZVAR_DATA, static_cast<void*>(buffer.get()), OP_END);
  if (HvxIsError(status)) return status;
  return FormatValue(type, buffer.get(), 1, out, capacity);
}

std::string FormatEpoch(double milliseconds) {
  const HvxEpochParts t = HvxBreakdownEpoch(milliseconds);
  char text[64];
  std::snprintf(text, sizeof text, "%4ld %02ld/%02ld %02ld:%02ld:%02ld", t.year, t.month, t.day, t.hour, t.minute,
                t.second);
  return text;
}

HvxStatus FormatValue(HvxDataType type, const void* values, HvxLong n, std::string& out, std::size_t capacity) {
  char text[400];
  const char* p = static_cast<const char*>(values);
  switch (type) {
    case INT1:
    case BYTE: std::snprintf(text, sizeof text, "%d", static_cast<int>(Load<std::int8_t>(p))); break;
    case UINT1: std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(Load<std::uint8_t>(p))); break;
    case INT2: std::snprintf(text, sizeof text, "%d", static_cast<int>(Load<std::int16_t>(p))); break;
    case UINT2: std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(Load<std::uint16_t>(p))); break;
    case INT4: std::snprintf(text, sizeof text, "%ld", static_cast<long>(Load<std::int32_t>(p))); break;
    case UINT4: std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(Load<std::uint32_t>(p))); break;
    case REAL4:
    case FLOAT: std::snprintf(text, sizeof text, "%f", static_cast<double>(Load<float>(p))); break;
    case REAL8:
    case DOUBLE: std::snprintf(text, sizeof text, "%lf", Load<double>(p)); break;
    case EPOCH: SetCut(out, FormatEpoch(Load<double>(p)).c_str(), capacity); return HVX_OK;
    case CHAR:
    case UCHAR: {
      const std::size_t count = std::min<std::size_t>(n > 0 ? static_cast<std::size_t>(n) : 0, capacity);
      out.assign(p, count);
      // Text ends at its first NUL: what follows it is not part of the text.
      const std::size_t end = out.find('\0');
      if (end != std::string::npos) out.erase(end);
      return HVX_OK;
    }
    default:
      SetCut(out, FormatText("Bad HVX Type %ld", static_cast<long>(type)).c_str(), capacity);
      return BAD_DATA_TYPE;
  }
  SetCut(out, text, capacity);
  return HVX_OK;
}

std::optional<float> FillValueOf(const Dataset& d, HvxLong variable) {
  std::string name;
  float value = 0.0f;
  if (HvxIsError(ReadVariableName(d, variable, name)) ||
      HvxIsError(ReadAttributeReal(d, name.c_str(), "FILLVAL", value)))
    return std::nullopt;
  return value;
}
