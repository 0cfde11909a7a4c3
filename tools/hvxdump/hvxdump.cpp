// hvxdump: prints an HVX file's structure, its attributes with all their entries, and on
// request the values of chosen variables, as text for people to read.
//
// Only the library's public request interface is used. The file is shown as it is stored
// (zMode 0: rVariables and zVariables each with their own numbers).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hvxlib/hvx.h"
#include "record_reader.h"
#include "text_table.h"
#include "value_text.h"

namespace {

const char USAGE[] =
    "usage: hvxdump [-v VAR[,VAR...]] [-r FIRST[-LAST]] FILE\n"
    "\n"
    "Prints the HVX file FILE (\".hvx\" may be left out): its format and counts, every\n"
    "variable, and every attribute with all its entries.\n"
    "\n"
    "  -v VAR[,VAR...]   also print the values of these variables, one record per block;\n"
    "                    the rows of a record are its first-but-last dimension, the columns\n"
    "                    its last dimension (the option may be given more than once)\n"
    "  -r FIRST[-LAST]   only these records (default: every record written); records are\n"
    "                    numbered from 0, as the file numbers them\n"
    "  -h, --help        this text\n"
    "\n"
    "Exit status: 0 done, 1 the library reported an error (its text is printed), 2 bad usage.\n";

// recordsGiven tells "no -r" apart from "-r 0"; firstRecord and lastRecord are both inclusive.
struct Options {
  std::string file;
  std::vector<std::string> variables;
  bool recordsGiven = false;
  HvxLong firstRecord = 0;
  HvxLong lastRecord = 0;
};

std::string StatusText(HvxStatus s) {
  // The buffer starts zeroed, so a call that leaves it unfilled counts as empty and falls back to
  // "status N".
  char text[256] = {};
  if (HvxCall(OP_SELECT, ITEM_STATUS, s, OP_GET, ITEM_STATUS_TEXT, text, OP_END) != HVX_OK || !text[0])
    std::snprintf(text, sizeof text, "status %ld", static_cast<long>(s));
  return text;
}

// A failure of the library: its text on the error stream.
[[noreturn]] void Fail(const std::string& what, HvxStatus s, HvxId id = nullptr) {
  // stdout is flushed first, so the dump printed so far comes out before the error text when both
  // streams go to one place.
  std::fflush(stdout);
  std::fprintf(stderr, "hvxdump: %s: %s\n", what.c_str(), StatusText(s).c_str());
  // On failure the open file is closed before exiting; that close's own status is ignored.
  if (id) HvxCall(OP_SELECT, ITEM_HVX, id, OP_CLOSE, ITEM_HVX, OP_END);
  std::exit(1);
}

[[noreturn]] void Usage(const char* problem) {
  std::fprintf(stderr, "hvxdump: %s\n%s", problem, USAGE);
  std::exit(2);
}

bool ParseNumber(const std::string& text, HvxLong& value) {
  // Only unsigned digits, at most 9 of them, so the value stays below 1,000,000,000 and fits in a
  // long; "" and "-3" are refused.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  value = static_cast<HvxLong>(std::strtol(text.c_str(), nullptr, 10));
  return true;
}

// Arguments are handled in order, so a bad argument before -h exits with status 2 before the help
// is reached.
Options ParseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-h" || a == "--help") {
      std::fputs(USAGE, stdout);
      std::exit(0);
    } else if (a == "-v" || a == "-r") {
      if (i + 1 >= argc) Usage(("option " + a + " needs a value").c_str());
      const std::string value = argv[++i];
      if (a == "-v") {
        std::size_t from = 0;
        // Using <= keeps a trailing empty piece in play: "a,b" gives a and b, while "a," reaches
        // the empty second name and is refused.
        while (from <= value.size()) {
          const std::size_t comma = value.find(',', from);
          const std::string name = value.substr(from, comma == std::string::npos ? std::string::npos : comma - from);
          if (name.empty()) Usage("empty variable name in -v");
          o.variables.push_back(name);
          if (comma == std::string::npos) break;
          from = comma + 1;
        }
      } else {
        // "-r 5" gives records 5 to 5 and "-r 2-7" gives 2 to 7; "-r 3-" fails because the text
        // after the dash is empty, and "-r 3-2" fails the order check.
        const std::size_t dash = value.find('-');
        o.recordsGiven = true;
        if (!ParseNumber(value.substr(0, dash), o.firstRecord)) Usage("bad record range in -r");
        o.lastRecord = o.firstRecord;
        if (dash != std::string::npos && !ParseNumber(value.substr(dash + 1), o.lastRecord))
          Usage("bad record range in -r");
        if (o.lastRecord < o.firstRecord) Usage("the last record comes before the first in -r");
      }
    } else if (!a.empty() && a[0] == '-') {
      Usage(("unknown option " + a).c_str());
    } else if (o.file.empty()) {
      o.file = a;
    } else {
      Usage("more than one file given");
    }
  }
  if (o.file.empty()) Usage("no file given");
  return o;
}

// The name to open: a trailing ".hvx", in any case, is dropped.
std::string OpenName(std::string name) {
  // The size must exceed 4, so a name that is only ".hvx" is kept; "data.HVX" becomes "data".
  if (name.size() > 4) {
    std::string tail = name.substr(name.size() - 4);
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tail == ".hvx") name.resize(name.size() - 4);
  }
  return name;
}

// File must run first, because it sets numR_, numZ_, rowMajor_ and rSizes_, which Variable reads.
// Variables must run before Attributes, because it fills rNames_ and zNames_, which label entries.
// Any library error exits through Check and Fail, which close id_.
class Dump {
 public:
  Dump(HvxId id, std::string shownName) : id_(id), name_(std::move(shownName)) {}

  void File() {
    numR_ = Long(ITEM_HVX_NUMRVARS);
    numZ_ = Long(ITEM_HVX_NUMZVARS);
    rowMajor_ = Long(ITEM_HVX_MAJORITY) == ROW_MAJOR;
    const HvxLong numDims = Long(ITEM_RVARS_NUMDIMS);
    rSizes_.assign(HVX_MAX_DIMS, 0);
    // The whole HVX_MAX_DIMS array is passed to the library, then trimmed to the dimension count;
    // a count outside 0..HVX_MAX_DIMS is shown as no dimensions.
    Check(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_GET, ITEM_RVARS_DIMSIZES, rSizes_.data(), OP_END), "rVariable sizes");
    rSizes_.resize(static_cast<std::size_t>(numDims < 0 || numDims > HVX_MAX_DIMS ? 0 : numDims));

    const HvxLong version = Long(ITEM_HVX_VERSION);
    std::printf("%s\n", name_.c_str());
    TextTable t({false, false});
    t.Add({"version", std::to_string(version) + "." + std::to_string(Long(ITEM_HVX_RELEASE)) + "." +
                          std::to_string(Long(ITEM_HVX_INCREMENT)) +
                          (version == 1 ? " (version-1 file set, read only)" : "")});
    t.Add({"encoding", EncodingName(Long(ITEM_HVX_ENCODING))});
    t.Add({"majority", rowMajor_ ? "row" : "column"});
    t.Add({"form", Long(ITEM_HVX_FORMAT) == SINGLE_FILE ? "single-file" : "multi-file"});
    t.Add({"counts", std::to_string(numR_) + " rVariables, " + std::to_string(numZ_) + " zVariables, " +
                         std::to_string(Long(ITEM_HVX_NUMATTRS)) + " attributes (" +
                         std::to_string(Long(ITEM_HVX_NUMGATTRS)) + " global, " +
                         std::to_string(Long(ITEM_HVX_NUMVATTRS)) + " variable)"});
    t.Add({"rVariables", (rSizes_.empty() ? std::string("no dimensions") : "dimensions " + Dims(rSizes_)) +
                             ", max record " + std::to_string(Long(ITEM_RVARS_MAXREC))});
    // The zVariable maximum record is shown only when the file has zVariables.
    if (numZ_ > 0) t.Add({"zVariables", "max record " + std::to_string(Long(ITEM_ZVARS_MAXREC))});
    t.Print(stdout, "  ");
  }

  void Variables() {
    std::printf("\nVariables\n");
    // Only the elems and max rec columns are right-aligned.
    TextTable t({false, false, false, true, false, false, false, true, false});
    t.Add({"var", "name", "type", "elems", "dims", "dim varys", "rec vary", "max rec", "pad value"});
    // rVariables come first, then zVariables, each numbered from 0 and labelled r0, z0 and so on.
    for (int kind = 0; kind < 2; ++kind) {
      const bool isR = kind == 0;
      for (HvxLong n = 0; n < (isR ? numR_ : numZ_); ++n) {
        VariableInfo v = Variable(isR, n);
        std::string varys;
        for (HvxLong x : v.varys) varys += std::string(varys.empty() ? "" : " ") + (x ? "yes" : "no");
        t.Add({std::string(isR ? "r" : "z") + std::to_string(n), v.name, DataTypeName(v.shape.type),
               std::to_string(v.shape.numElems), Dims(v.shape.sizes), varys.empty() ? "-" : varys,
               v.recVary ? "yes" : "no", std::to_string(v.maxRec), v.pad});
        (isR ? rNames_ : zNames_).push_back(v.name);
      }
    }
    if (numR_ + numZ_ == 0) t.AddHeading("  (none)");
    t.Print(stdout, "  ");
  }

  // Every attribute as a heading with its entries below it, the entries of all attributes
  // aligned alike.
  void Attributes() {
    std::printf("\nAttributes\n");
    // Attributes are fetched by number 0..count-1; a number reported as NO_SUCH_ATTR is skipped,
    // not treated as an error.
    const HvxLong count = Long(ITEM_HVX_NUMATTRS);
    if (count <= 0) std::printf("  (none)\n");
    TextTable t({false, false, false});
    for (HvxLong a = 0; a < count; ++a) {
      char name[HVX_NAME_MAX + 1] = {};
      HvxLong scope = 0;
      const HvxStatus s = HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ATTR, a, OP_GET, ITEM_ATTR_NAME, name, ITEM_ATTR_SCOPE,
                                  &scope, OP_END);
      if (s == NO_SUCH_ATTR) continue;
      Check(s, "attribute " + std::to_string(a));
      t.AddHeading("  " + Trimmed(name) + "  " + ScopeName(scope));
      // Global-scope attributes, assumed or not, have only g entries; every other scope is
      // searched for both r and z entries.
      const bool global = scope == GLOBAL_SCOPE || scope == GLOBAL_SCOPE_ASSUMED;
      std::size_t shown = 0;
      if (global) {
        shown += Entries(a, ITEM_ATTR_MAXGENTRY, ITEM_ATTR_NUMGENTRIES, 'g', t);
      } else {
        shown += Entries(a, ITEM_ATTR_MAXRENTRY, ITEM_ATTR_NUMRENTRIES, 'r', t);
        shown += Entries(a, ITEM_ATTR_MAXZENTRY, ITEM_ATTR_NUMZENTRIES, 'z', t);
      }
      if (shown == 0) t.AddHeading("    (no entries)");
    }
    // One table for all attributes keeps the entry columns aligned across them; the heading lines
    // do not count toward the widths.
    t.Print(stdout, "    ");
  }

  void Values(const Options& o) {
    for (const std::string& wanted : o.variables) {
      HvxLong number = -1;
      bool isR = true;
      // A name is looked up as an rVariable first and as a zVariable only after NO_SUCH_VAR, so a
      // name held by both resolves to the rVariable. A name found in neither exits via Check.
      HvxStatus s = HvxCall(OP_SELECT, ITEM_HVX, id_, OP_GET, ITEM_RVAR_NUMBER, wanted.c_str(), &number, OP_END);
      if (s == NO_SUCH_VAR) {
        isR = false;
        s = HvxCall(OP_SELECT, ITEM_HVX, id_, OP_GET, ITEM_ZVAR_NUMBER, wanted.c_str(), &number, OP_END);
      }
      Check(s, "variable " + wanted);
      VariableValues(Variable(isR, number), o);
    }
  }

 private:
  // varys holds one flag per dimension. maxRec stays -1 when nothing is read. pad stays empty when
  // the value size is unknown or larger than one transfer.
  struct VariableInfo {
    std::string name;
    VariableShape shape;
    std::vector<HvxLong> varys;
    bool recVary = false;
    HvxLong maxRec = -1;
    std::string pad;
  };

  void Check(HvxStatus s, const std::string& what) {
    // Only errors stop the dump; warning and informational statuses pass.
    if (HvxIsError(s)) Fail(name_ + ": " + what, s, id_);
  }

  HvxLong Long(HvxLong item) {
    HvxLong v = 0;
    // A failed read is reported by its item number and ends the program.
    Check(HvxCall(OP_SELECT, ITEM_HVX, id_, OP_GET, item, &v, OP_END), "item " + std::to_string(item));
    return v;
  }

  static std::string Trimmed(const char* name) {
    std::string s = name;
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

  // For example, {3,4} gives "3 x 4", and no dimensions give "-".
  static std::string Dims(const std::vector<HvxLong>& sizes) {
    if (sizes.empty()) return "-";
    std::string s;
    for (HvxLong n : sizes) s += (s.empty() ? "" : " x ") + std::to_string(n);
    return s;
  }

  VariableInfo Variable(bool isR, HvxLong n) {
    VariableInfo v;
    const std::string what = std::string(isR ? "rVariable " : "zVariable ") + std::to_string(n);
    char name[HVX_NAME_MAX + 1] = {};
    HvxLong type = 0, elems = 0, recVary = 0, maxRec = -1;
    HvxLong varys[HVX_MAX_DIMS] = {};
    if (isR) {
      Check(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_RVAR, n, OP_GET, ITEM_RVAR_NAME, name, ITEM_RVAR_DATATYPE, &type,
                    ITEM_RVAR_NUMELEMS, &elems, ITEM_RVAR_RECVARY, &recVary, ITEM_RVAR_DIMVARYS, varys,
                    ITEM_RVAR_MAXREC, &maxRec, OP_END),
            what);
      // All rVariables share the file-wide sizes in rSizes_; each zVariable has its own, clamped
      // like rSizes_ when the count is out of range.
      v.shape.sizes = rSizes_;
    } else {
      HvxLong numDims = 0;
      HvxLong sizes[HVX_MAX_DIMS] = {};
      Check(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ZVAR, n, OP_GET, ITEM_ZVAR_NAME, name, ITEM_ZVAR_DATATYPE, &type,
                    ITEM_ZVAR_NUMELEMS, &elems, ITEM_ZVAR_RECVARY, &recVary, ITEM_ZVAR_NUMDIMS, &numDims,
                    ITEM_ZVAR_DIMSIZES, sizes, ITEM_ZVAR_DIMVARYS, varys, ITEM_ZVAR_MAXREC, &maxRec, OP_END),
            what);
      if (numDims < 0 || numDims > HVX_MAX_DIMS) numDims = 0;
      v.shape.sizes.assign(sizes, sizes + numDims);
    }
    v.name = Trimmed(name);
    v.shape.isR = isR;
    v.shape.number = n;
    v.shape.type = type;
    v.shape.numElems = elems;
    // For example, an element size of 4 with 3 elements gives a value size of 12. A size of 0 or
    // less marks a type this tool cannot show.
    v.shape.valueSize = std::int64_t{HvxElementSize(type)} * elems;
    v.shape.rowMajor = rowMajor_;
    // Only the flags of existing dimensions are kept from the full-size array.
    v.varys.assign(varys, varys + v.shape.sizes.size());
    v.recVary = recVary != 0;
    v.maxRec = maxRec;

    // The pad value is read only when it fits one transfer; a failed read shows "?" instead of
    // ending the dump.
    if (v.shape.valueSize > 0 && v.shape.valueSize <= HVX_MAX_TRANSFER_BYTES) {
      std::vector<std::uint8_t> pad(static_cast<std::size_t>(v.shape.valueSize));
      const HvxStatus s = HvxCall(OP_SELECT, ITEM_HVX, id_, isR ? ITEM_RVAR : ITEM_ZVAR, n, OP_GET,
                                  isR ? ITEM_RVAR_PADVALUE : ITEM_ZVAR_PADVALUE, pad.data(), OP_END);
      v.pad = HvxIsError(s) ? "?" : ValueText(type, elems, pad.data());
    }
    return v;
  }

  // Entries of one kind ('g', 'r' or 'z') of attribute a, found by number up to the largest;
  // returns how many were shown.
  std::size_t Entries(HvxLong a, HvxLong maxItem, HvxLong countItem, char kind, TextTable& t) {
    const HvxLong select = kind == 'g' ? ITEM_GENTRY : kind == 'r' ? ITEM_RENTRY : ITEM_ZENTRY;
    const HvxLong exists = kind == 'g'   ? ITEM_GENTRY_EXISTENCE
                           : kind == 'r' ? ITEM_RENTRY_EXISTENCE
                                         : ITEM_ZENTRY_EXISTENCE;
    const HvxLong typeItem = kind == 'g'   ? ITEM_GENTRY_DATATYPE
                             : kind == 'r' ? ITEM_RENTRY_DATATYPE
                                           : ITEM_ZENTRY_DATATYPE;
    const HvxLong elemsItem = kind == 'g'   ? ITEM_GENTRY_NUMELEMS
                              : kind == 'r' ? ITEM_RENTRY_NUMELEMS
                                            : ITEM_ZENTRY_NUMELEMS;
    const HvxLong dataItem = kind == 'g' ? ITEM_GENTRY_DATA : kind == 'r' ? ITEM_RENTRY_DATA : ITEM_ZENTRY_DATA;
    std::vector<HvxLong> numbers;
    bool cutShort = false;
    // HvxEntryNumbers collects the numbers of existing entries; cutShort is set when the search
    // stopped at HVX_MOST_SEARCHED_ENTRY_NUMBERS.
    Check(HvxEntryNumbers(id_, a, maxItem, countItem, exists, numbers, &cutShort), "attribute " + std::to_string(a));
    for (const HvxLong e : numbers) {
      HvxLong type = 0, elems = 0;
      Check(HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ATTR, a, select, e, OP_GET, typeItem, &type, elemsItem, &elems,
                    OP_END),
            "entry " + std::to_string(e));
      const std::int64_t bytes = std::int64_t{HvxElementSize(type)} * elems;
      std::string value = "?";
      // A value of unknown size, or one too big for one transfer, is shown as "?" without being
      // read.
      if (bytes > 0 && bytes <= HVX_MAX_TRANSFER_BYTES) {
        std::vector<std::uint8_t> buffer(static_cast<std::size_t>(bytes));
        const HvxStatus s =
            HvxCall(OP_SELECT, ITEM_HVX, id_, ITEM_ATTR, a, select, e, OP_GET, dataItem, buffer.data(), OP_END);
        Check(s, "entry " + std::to_string(e));
        value = ValueText(type, elems, buffer.data());
      }
      std::string label = std::string(1, kind) + std::to_string(e);
      const std::vector<std::string>& names = kind == 'r' ? rNames_ : zNames_;
      // r and z entries are numbered like the variables, so entry 2 with rVariable 2 named temp
      // gets the label "r2 temp". Numbers past the known variables get no name.
      if (kind != 'g' && e < static_cast<HvxLong>(names.size())) label += " " + names[static_cast<std::size_t>(e)];
      std::string type_text = DataTypeName(type);
      // The element count is appended unless it is 1, for example "[12]" after the type name.
      if (elems != 1) type_text += "[" + std::to_string(elems) + "]";
      t.Add({label, type_text, value});
    }
    if (cutShort) {
      t.AddHeading("    (entries numbered from " + std::to_string(HVX_MOST_SEARCHED_ENTRY_NUMBERS) +
                   " on are not shown)");
    }
    return numbers.size();
  }

  void VariableValues(const VariableInfo& v, const Options& o) {
    const VariableShape& shape = v.shape;
    std::printf("\n%s  %s%ld  %s  %s", v.name.c_str(), shape.isR ? "r" : "z", static_cast<long>(shape.number),
                DataTypeName(shape.type), Dims(shape.sizes).c_str());
    const std::size_t n = shape.sizes.size();
    // With n dimensions, rows run along dimension n-2 and columns along n-1; three dimensions give
    // rows on 1 and columns on 2.
    if (n >= 2) std::printf("  (rows: dimension %zu, columns: dimension %zu)", n - 2, n - 1);
    std::printf("\n");
    if (shape.valueSize <= 0) {
      std::printf("  (values of an unknown data type are not shown)\n");
      return;
    }

    HvxLong first = o.recordsGiven ? o.firstRecord : 0;
    // Without -r, records 0..maxRec are shown; a maxRec of -1 then gives last < first and "no
    // records written".
    HvxLong last = o.recordsGiven ? o.lastRecord : v.maxRec;
    // Without record variance, -r is overridden and only record 0 is read.
    if (!v.recVary) {
      // Every record holds record 0.
      first = 0;
      last = 0;
      std::printf("  no record variance: every record is the same\n");
    } else if (last < first) {
      std::printf("  no records written\n");
      return;
    }
    std::vector<std::uint8_t> record;
    for (HvxLong r = first; r <= last; ++r) {
      // Records past those written can still be requested with -r; the library may then return
      // VIRTUAL_RECORD_DATA, which Check lets through and which is marked as pad values.
      const HvxStatus s = ReadRecordRowOrder(id_, shape, r, record);
      Check(s, v.name + " record " + std::to_string(r));
      std::printf("  record %ld%s\n", static_cast<long>(r),
                  s == VIRTUAL_RECORD_DATA && v.recVary ? " (not written: pad values)" : "");
      PrintRecord(shape, record);
    }
  }

  // One record in row order: each row of the last two dimensions on a line, the values
  // right-aligned to the widest of the record; a block per index of the outer dimensions.
  static void PrintRecord(const VariableShape& v, const std::vector<std::uint8_t>& record) {
    const std::int64_t count = v.ValuesPerRecord();
    std::vector<std::string> texts(static_cast<std::size_t>(count));
    std::size_t width = 0;
    // Value i starts at byte i * valueSize; width is the widest text of the whole record, so every
    // block lines up alike.
    for (std::int64_t i = 0; i < count; ++i) {
      texts[static_cast<std::size_t>(i)] = ValueText(v.type, v.numElems, record.data() + i * v.valueSize);
      width = std::max(width, texts[static_cast<std::size_t>(i)].size());
    }
    const std::size_t n = v.sizes.size();
    const std::int64_t columns = n >= 1 ? v.sizes[n - 1] : 1;
    const std::int64_t rows = n >= 2 ? v.sizes[n - 2] : 1;
    // For sizes {2,3,4}: columns is 4, rows is 3, and blocks is 24/12 = 2. With no dimensions, one
    // value is printed on one line without a row label.
    const std::int64_t blocks = count / (rows * columns);
    // The row labels are as wide as the largest row index; with 12 rows, "11" makes them 2 wide.
    const int rowLabel = static_cast<int>(std::to_string(rows - 1).size());
    for (std::int64_t b = 0; b < blocks; ++b) {
      if (n > 2) {
        // The indices of the outer dimensions of this block, the last two shown as '*'.
        std::vector<std::int64_t> idx(n - 2);
        std::int64_t rest = b;
        // b is split into outer indices, with the last outer dimension varying fastest: for sizes
        // {2,3,4,5} and b=4, idx[1]=1 and idx[0]=1, printed as "[1,1,*,*]".
        for (std::size_t d = n - 2; d-- > 0;) {
          idx[d] = rest % v.sizes[d];
          rest /= v.sizes[d];
        }
        std::string label = "[";
        for (std::int64_t x : idx) label += std::to_string(x) + ",";
        std::printf("    %s*,*]\n", label.c_str());
      }
      for (std::int64_t r = 0; r < rows; ++r) {
        std::string line = "    ";
        if (n >= 2) {
          char head[32];
          std::snprintf(head, sizeof head, "%*lld: ", rowLabel, static_cast<long long>(r));
          line += head;
        }
        for (std::int64_t c = 0; c < columns; ++c) {
          // Row-order layout puts block b, row r, column c at (b*rows + r)*columns + c.
          const std::string& t = texts[static_cast<std::size_t>((b * rows + r) * columns + c)];
          if (c > 0) line += ' ';
          line += std::string(width - t.size(), ' ') + t;
        }
        std::printf("%s\n", line.c_str());
      }
    }
  }

  // id_ is closed by Fail on error and by main on success, never by Dump itself; name_ prefixes
  // error texts.
  HvxId id_;
  std::string name_;
  HvxLong numR_ = 0, numZ_ = 0;
  bool rowMajor_ = true;
  std::vector<HvxLong> rSizes_;
  std::vector<std::string> rNames_, zNames_;
};

}  // namespace

int main(int argc, char** argv) {
  const Options o = ParseOptions(argc, argv);
  // The name given is shown in the output and in errors; only the name passed to open loses
  // ".hvx".
  const std::string name = OpenName(o.file);
  HvxId id = nullptr;
  const HvxStatus opened = HvxCall(OP_OPEN, ITEM_HVX, name.c_str(), &id, OP_END);
  if (HvxIsError(opened)) Fail(o.file, opened);
  // A warning from opening is printed, and the dump carries on.
  if (HvxIsWarning(opened)) std::fprintf(stderr, "hvxdump: %s: %s\n", o.file.c_str(), StatusText(opened).c_str());

  Dump dump(id, o.file);
  dump.File();
  dump.Variables();
  dump.Attributes();
  dump.Values(o);

  // A failed close is still an error and gives exit status 1 after the dump has been printed.
  const HvxStatus closed = HvxCall(OP_SELECT, ITEM_HVX, id, OP_CLOSE, ITEM_HVX, OP_END);
  if (HvxIsError(closed)) Fail(o.file, closed);
  return 0;
}
