#include "imaging/dataset.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "imaging/value_scaling.h"
#include "shell/model/format_text.h"
#include "shell/model/view_settings.h"

Dataset g_dataset;
VariableLists g_variableLists;

namespace {

// Name buffers hold the longest name the library returns and its terminator.
constexpr std::size_t kNameBuffer = HVX_NAME_MAX + 1;
// Any element of any data type fits in this many bytes.
constexpr std::size_t kLargestElement = 8;

struct FreeDeleter {
  void operator()(void* p) const { std::free(p); }
};
using Block = std::unique_ptr<unsigned char, FreeDeleter>;

// A zero-filled block for n elements of any type (at least one element); null when n is
// negative or the allocation fails.
Block AllocateElements(HvxLong n, std::size_t extra = 0) {
  if (n < 0) return nullptr;
  const std::size_t count = n > 0 ? static_cast<std::size_t>(n) : 1;
  return Block(static_cast<unsigned char*>(std::calloc(count * kLargestElement + extra, 1)));
}

void ResetList(std::vector<std::string>& list) { list.assign(1, "none"); }

void ResetMenu(std::vector<VariableMenuItem>& menu, int noneCommand) {
  menu.assign(1, VariableMenuItem{noneCommand, "none"});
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
HvxStatus ReadEntry(HvxLong scope, HvxLong variable, HvxDataType& type, HvxLong& n,
                    Block& block) {
  const EntryItems items = EntryFor(scope, variable);
  type = 0;
  n = 0;
  HvxStatus status = HvxCall(OP_SELECT, ITEM_HVX, g_dataset.handle, items.select, items.number,
                             OP_GET, items.dataType, &type, items.numElems, &n, OP_END);
  if (HvxIsError(status)) return status;
  block = AllocateElements(n);
  if (!block) return BAD_MALLOC;
  return HvxCall(OP_SELECT, ITEM_HVX, g_dataset.handle, OP_GET, items.data,
                 static_cast<void*>(block.get()), OP_END);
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

void ResetVariableMenus(VariableLists& lists) {
  ResetMenu(lists.pseudocolorMenu, PSEUDOCOLOR_NONE_ITEM);
  ResetMenu(lists.latitudeMenu, LATITUDE_NONE_ITEM);
  ResetMenu(lists.longitudeMenu, LONGITUDE_NONE_ITEM);
}

HvxStatus OpenDataset(const char* path) {
  Dataset& d = g_dataset;
  d.ready = false;
  if (!path) return BAD_HVX_NAME;
  // The old record held 256 bytes; a longer path would be cut silently into another name.
  if (std::strlen(path) > DATASET_PATH_MAX) return BAD_HVX_NAME;
  d.path = path;
  const std::size_t dot = d.path.rfind('.');
  if (dot != std::string::npos) d.path.erase(dot);
  const std::size_t slash = d.path.find_last_of("\\/");
  d.baseName = slash == std::string::npos ? d.path : d.path.substr(slash + 1);
  const std::size_t baseDot = d.baseName.rfind('.');
  if (baseDot != std::string::npos) d.baseName.erase(baseDot);

  HvxStatus status = HvxCall(OP_OPEN, ITEM_HVX, d.path.c_str(), &d.handle, OP_SELECT, ITEM_ZMODE,
                             1, ITEM_READONLY_MODE, -1, OP_END);
  if (HvxIsError(status)) return status;
  d.handleValid = true;
  d.title.clear();

  // The title; any failure leaves it empty without a report.
  HvxLong n = 0;
  HvxStatus titleStatus = HvxCall(OP_SELECT, ITEM_HVX, d.handle, ITEM_ATTR_NAME, "TITLE",
                                  ITEM_GENTRY, 0, OP_GET, ITEM_GENTRY_NUMELEMS, &n, OP_END);
  if (!HvxIsError(titleStatus)) {
    // Room for n elements of any type: a TITLE entry that is not text must not overrun.
    Block buffer = AllocateElements(n, 1);
    if (buffer) {
      titleStatus = HvxCall(OP_SELECT, ITEM_HVX, d.handle, OP_GET, ITEM_GENTRY_DATA,
                            reinterpret_cast<char*>(buffer.get()), OP_END);
      if (titleStatus >= 0) {
        const std::size_t end = std::min<std::size_t>(static_cast<std::size_t>(n),
                                                      DATASET_TITLE_MAX);
        buffer.get()[end] = 0;
        d.title = reinterpret_cast<const char*>(buffer.get());
      }
    }
  }

  for (HvxLong& size : d.dimSizes) size = 0;
  status = HvxCall(OP_SELECT, ITEM_HVX, d.handle, OP_GET, ITEM_RVARS_NUMDIMS, &d.numDims,
                   ITEM_RVARS_DIMSIZES, d.dimSizes, ITEM_HVX_ENCODING, &d.encoding,
                   ITEM_HVX_MAJORITY, &d.majority, ITEM_ZVARS_MAXREC, &d.lastRecord,
                   ITEM_HVX_NUMZVARS, &d.numVariables, ITEM_HVX_NUMATTRS, &d.numAttributes,
                   OP_END);
  if (!HvxIsError(status)) {
    g_viewSettings.useDefaultRange = 1;
    d.ready = true;
    BuildVariableLists();
  }
  return status;
}

HvxStatus CloseDataset() {
  Dataset& d = g_dataset;
  const HvxStatus status = HvxCall(OP_SELECT, ITEM_HVX, d.handle, OP_CLOSE, ITEM_HVX, OP_END);
  d.handleValid = false;
  d.ready = false;
  g_viewSettings.useDefaultRange = 1;
  d.lastRecord = 0;
  BuildVariableLists();
  return status;
}

void BuildVariableLists() {
  VariableLists& lists = g_variableLists;
  for (auto* list : {&lists.pseudocolor, &lists.longitude, &lists.latitude, &lists.infoVariable,
                     &lists.recordLabel, &lists.attributes}) {
    ResetList(*list);
  }
  g_viewSettings.pseudocolorVariable = -1;
  g_viewSettings.latitudeVariable = -1;
  g_viewSettings.longitudeVariable = -1;
  g_viewSettings.recordLabelVariable = -1;
  g_viewSettings.currentRecord = 0;
  lists.variableChoiceSelection = -1;
  ResetList(lists.variableChoice);

  const Dataset& d = g_dataset;
  if (!d.ready) return;

  const int limit = lists.MenuLimit();
  for (HvxLong i = 0; i < d.numVariables; ++i) {
    HvxLong recVary = 0;
    HvxLong numDims = 0;
    char name[kNameBuffer] = {};
    HvxStatus status = HvxCall(OP_SELECT, ITEM_HVX, d.handle, ITEM_ZVAR, i, OP_GET,
                               ITEM_ZVAR_RECVARY, &recVary, ITEM_ZVAR_NUMDIMS, &numDims,
                               ITEM_ZVAR_NAME, name, OP_END);
    if (status < 0) continue;
    name[kNameBuffer - 1] = '\0';
    for (auto* list : {&lists.pseudocolor, &lists.longitude, &lists.latitude,
                       &lists.infoVariable, &lists.variableChoice}) {
      list->push_back(name);
    }
    if (recVary == VARY && numDims >= 1 && numDims <= HVX_MAX_DIMS) {
      HvxLong dimVarys[HVX_MAX_DIMS] = {};
      status = HvxCall(OP_SELECT, ITEM_HVX, d.handle, OP_GET, ITEM_ZVAR_DIMVARYS, dimVarys,
                       OP_END);
      bool anyVarying = false;
      for (HvxLong k = 0; k < numDims; ++k) anyVarying = anyVarying || dimVarys[k] == VARY;
      if (status >= 0 && !anyVarying) lists.recordLabel.push_back(name);
    }
    if (i < limit) {
      lists.pseudocolorMenu.push_back({VARIABLE_ITEM_BASE + i, name});
      lists.latitudeMenu.push_back({LATITUDE_ITEM_BASE + i, name});
      lists.longitudeMenu.push_back({LONGITUDE_ITEM_BASE + i, name});
    }
  }
  if (d.numVariables >= limit) {
    lists.pseudocolorMenu.push_back({MORE_ITEM_BASE, "More..."});
    lists.latitudeMenu.push_back({MORE_ITEM_BASE + 1, "More..."});
    lists.longitudeMenu.push_back({MORE_ITEM_BASE + 2, "More..."});
  }

  for (HvxLong i = 0; i < d.numAttributes; ++i) {
    char name[kNameBuffer] = {};
    const HvxStatus status =
        HvxCall(OP_SELECT, ITEM_HVX, d.handle, ITEM_ATTR, i, OP_GET, ITEM_ATTR_NAME, name, OP_END);
    name[kNameBuffer - 1] = '\0';
    if (status >= 0) lists.attributes.push_back(name);
  }
}

HvxStatus ReadAttributeText(HvxLong variable, const char* attribute, std::string& out,
                            std::size_t capacity) {
  HvxLong scope = 0;
  HvxStatus status = HvxCall(OP_SELECT, ITEM_HVX, g_dataset.handle, ITEM_ATTR_NAME, attribute,
                             OP_GET, ITEM_ATTR_SCOPE, &scope, OP_END);
  if (HvxIsError(status)) return status;
  HvxDataType type = 0;
  HvxLong n = 0;
  Block block;
  status = ReadEntry(scope, variable, type, n, block);
  if (HvxIsError(status)) return status;
  return FormatValue(type, block.get(), n, out, capacity);
}

HvxStatus ReadAttributeReal(const char* variable, const char* attribute, float& out) {
  HvxLong scope = 0;
  HvxLong v = 0;
  HvxStatus status = HvxCall(OP_SELECT, ITEM_HVX, g_dataset.handle, ITEM_ATTR_NAME, attribute,
                             OP_GET, ITEM_ATTR_SCOPE, &scope, ITEM_ZVAR_NUMBER, variable, &v,
                             OP_END);
  if (HvxIsError(status)) return status;
  HvxDataType type = 0;
  HvxLong n = 0;
  Block block;
  status = ReadEntry(scope, v, type, n, block);
  if (status < 0) return status;
  float value = 0.0f;
  const HvxStatus converted = ConvertToReal4(block.get(), &value, CanonicalType(type), 1);
  if (converted == HVX_OK) out = value;
  return converted;
}

HvxStatus ReadVariableValueText(const char* variable, std::string& out, std::size_t capacity) {
  HvxLong v = 0;
  HvxStatus status = HvxCall(OP_SELECT, ITEM_HVX, g_dataset.handle, OP_GET, ITEM_ZVAR_NUMBER,
                             variable, &v, OP_END);
  if (HvxIsError(status)) return status;
  // One value holds NumElems elements: a character variable of many elements needs more than
  // the old 48-byte buffer, so the buffer is sized from the variable.
  HvxLong numElems = 1;
  status = HvxCall(OP_SELECT, ITEM_HVX, g_dataset.handle, ITEM_ZVAR, v, OP_GET,
                   ITEM_ZVAR_NUMELEMS, &numElems, OP_END);
  if (HvxIsError(status)) return status;
  Block buffer = AllocateElements(std::max<HvxLong>(numElems, 6));
  if (!buffer) return BAD_MALLOC;
  const HvxLong zeros[HVX_MAX_DIMS] = {};
  HvxDataType type = 0;
  status = HvxCall(OP_SELECT, ITEM_HVX, g_dataset.handle, ITEM_ZVAR, v, ITEM_ZVAR_RECNUMBER,
                   g_viewSettings.currentRecord, ITEM_ZVAR_DIMINDICES, zeros, OP_GET,
                   ITEM_ZVAR_DATATYPE, &type, ITEM_ZVAR_DATA,
                   static_cast<void*>(buffer.get()), OP_END);
  if (HvxIsError(status)) return status;
  return FormatValue(type, buffer.get(), 1, out, capacity);
}

std::string FormatEpoch(double milliseconds) {
  constexpr double kLast = 315569519999999.0;  // 9999-12-31 23:59:59.999
  double magnitude = std::fabs(milliseconds);
  if (!(magnitude <= kLast)) magnitude = std::isnan(magnitude) ? 0.0 : kLast;
  const long long ms = static_cast<long long>(magnitude);
  const long long days = ms / 86400000LL;
  long long l = days + 1721060 + 68569;
  const long long n = 4 * l / 146097;
  l = l - (146097 * n + 3) / 4;
  const long long i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  const long long j = 80 * l / 2447;
  const long long day = l - 2447 * j / 80;
  l = j / 11;
  const long long month = j + 2 - 12 * l;
  const long long year = 100 * (n - 49) + i + l;
  const long long hour = (ms / 3600000LL) % 24;
  const long long minute = (ms / 60000LL) % 60;
  const long long second = (ms / 1000LL) % 60;
  char text[64];
  std::snprintf(text, sizeof text, "%4lld %02lld/%02lld %02lld:%02lld:%02lld", year, month, day,
                hour, minute, second);
  return text;
}

HvxStatus FormatValue(HvxDataType type, const void* values, HvxLong n, std::string& out,
                      std::size_t capacity) {
  char text[400];
  const char* p = static_cast<const char*>(values);
  switch (type) {
    case INT1:
    case BYTE:
      std::snprintf(text, sizeof text, "%d", static_cast<int>(Load<std::int8_t>(p)));
      break;
    case UINT1:
      std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(Load<std::uint8_t>(p)));
      break;
    case INT2:
      std::snprintf(text, sizeof text, "%d", static_cast<int>(Load<std::int16_t>(p)));
      break;
    case UINT2:
      std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(Load<std::uint16_t>(p)));
      break;
    case INT4:
      std::snprintf(text, sizeof text, "%ld", static_cast<long>(Load<std::int32_t>(p)));
      break;
    case UINT4:
      std::snprintf(text, sizeof text, "%lu", static_cast<unsigned long>(Load<std::uint32_t>(p)));
      break;
    case REAL4:
    case FLOAT:
      std::snprintf(text, sizeof text, "%f", static_cast<double>(Load<float>(p)));
      break;
    case REAL8:
    case DOUBLE:
      std::snprintf(text, sizeof text, "%lf", Load<double>(p));
      break;
    case EPOCH:
      SetCut(out, FormatEpoch(Load<double>(p)).c_str(), capacity);
      return HVX_OK;
    case CHAR:
    case UCHAR: {
      const std::size_t count = std::min<std::size_t>(n > 0 ? static_cast<std::size_t>(n) : 0,
                                                      capacity);
      out.assign(p, count);
      // Text ends at its first terminator, as the old buffer did.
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
