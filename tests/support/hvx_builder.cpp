/*
 * Writes test files in the library's own format, using its record structs, record writers and
 * cached file layer. WriteHvxFile works in two passes. First an OffsetCursor gives every record an
 * offset in write order, so each chain's next fields and the global heads can point forward; then
 * each record is written at its offset. With singleFile, variable values go into ValuesRecords
 * reached through chained IndexRecords inside the main file; otherwise each variable's records are
 * joined into a file of their own. EncodeValues and EncodeRamp build value bytes in the encoding's
 * byte order or VAX floating formats, and the last helpers read, patch or cut a written file in
 * place.
 */
#include "support/hvx_builder.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "cached_file.h"
#include "conversion.h"
#include "records.h"

// The builder writes files with the library's own record layouts and conversions.
using namespace hvx;

namespace {

bool BigEndian(HvxEncoding e) { return ByteOrderOf(e) == ByteOrderClass::Big; }

// Emits the low size bytes of bits, most significant first when big is set. For example, 0x0102
// with size 2 gives 01 02 big-endian and 02 01 otherwise.
void Put(Bytes& out, std::uint64_t bits, int size, bool big) {
  for (int i = 0; i < size; ++i) {
    const int shift = big ? 8 * (size - 1 - i) : 8 * i;
    out.push_back(static_cast<std::uint8_t>(bits >> shift));
  }
}

// VAX words are stored little-endian, word 0 first.
void PutWords(Bytes& out, std::initializer_list<std::uint32_t> words) {
  for (std::uint32_t w : words) {
    out.push_back(static_cast<std::uint8_t>(w));
    out.push_back(static_cast<std::uint8_t>(w >> 8));
  }
}

void PutVaxF(Bytes& out, float x) {
  const auto bits = std::bit_cast<std::uint32_t>(x);
  const std::uint32_t s = bits >> 31, e = (bits >> 23) & 0xFF, m = bits & 0x7FFFFF;
  // An exponent field of 0 (zero or a denormal) is written as VAX zero. Fields of 254 and 255
  // would need a VAX exponent of 256 or more, so they throw.
  if (e == 0) return PutWords(out, {0, 0});
  if (e >= 254) throw std::invalid_argument("VAX F cannot hold this value");
  // IEEE 1.f x 2^(e-127) equals 0.1f x 2^(e-126), and VAX F uses the 0.1f form with excess 128, so
  // its exponent is e + 2. For example, 1.0f has e = 127 and gets E = 129, so word 0 is 129 << 7 =
  // 0x4080.
  const std::uint32_t E = e + 2;
  // Word 0 holds the sign, the exponent and the top 7 fraction bits; word 1 holds the low 16
  // fraction bits.
  PutWords(out, {(s << 15) | (E << 7) | (m >> 16), m & 0xFFFF});
}

void PutVaxD(Bytes& out, double x) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const std::uint64_t s = bits >> 63, e = (bits >> 52) & 0x7FF, m = bits & ((std::uint64_t{1} << 52) - 1);
  if (e == 0) return PutWords(out, {0, 0, 0, 0});
  // The same shift applies to doubles. Excess 1023 with 1.f becomes excess 128 with 0.1f, so V = e
  // - 1022 + 128 = e - 894, and 1.0 (e = 1023) gives 129. Only V in 1..255 fits.
  const std::int64_t V = static_cast<std::int64_t>(e) - 894;
  if (V <= 0 || V >= 256) throw std::invalid_argument("VAX D cannot hold this value");
  // The 52-bit fraction is widened to 55 bits by three zero bits. Bits 54..48 go into word 0 after
  // the sign and exponent, and the rest fill words 1 to 3.
  const std::uint64_t f = m << 3;
  PutWords(out, {static_cast<std::uint32_t>((s << 15) | (static_cast<std::uint64_t>(V) << 7) | ((f >> 48) & 0x7F)),
                 static_cast<std::uint32_t>((f >> 32) & 0xFFFF), static_cast<std::uint32_t>((f >> 16) & 0xFFFF),
                 static_cast<std::uint32_t>(f & 0xFFFF)});
}

std::string Upper(std::string s) {
  // Goes through unsigned char because toupper and tolower are undefined for negative char values.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

void Check(HvxStatus s, const char* what) {
  // Turns any status other than HVX_OK from a record writer into an exception that names the
  // record.
  if (s != HVX_OK) throw std::runtime_error(std::string("hvx_builder: cannot write ") + what);
}

std::int32_t NumDims(const FileLayout& layout, const VarLayout& v, bool rVariable) {
  // r variables use the file-wide rDimSizes, while z variables use their own dimSizes.
  return static_cast<std::int32_t>(rVariable ? layout.rDimSizes.size() : v.dimSizes.size());
}

std::vector<std::pair<std::int32_t, std::int32_t>> SlotsOf(const VarLayout& v) {
  // Explicit slots win. Otherwise one slot covers records 0..n-1, and a variable with no records
  // gets no slot, hence no index or values records.
  if (!v.slots.empty()) return v.slots;
  if (v.records.empty()) return {};
  return {{0, static_cast<std::int32_t>(v.records.size()) - 1}};
}

VarRecord MakeVarRecord(const FileLayout& layout, const VarLayout& v, bool rVariable, std::int32_t number) {
  VarRecord r;
  r.recordType = rVariable ? RVAR_RECORD : ZVAR_RECORD;
  r.dataType = v.dataType;
  // Without an explicit maxRec the last record number is used, which is -1 when there are no
  // records.
  r.maxRec = v.maxRec.value_or(static_cast<std::int32_t>(v.records.size()) - 1);
  r.flags = (v.recVary ? VAR_FLAG_RECVARY : 0) | (v.padValue.empty() ? 0 : VAR_FLAG_PADVALUE);
  r.numElems = v.numElems;
  r.num = number;
  r.extendRecs = v.extendRecs;
  std::strncpy(r.name, v.name.c_str(), HVX_NAME_MAX);
  r.numDims = NumDims(layout, v, rVariable);
  for (int d = 0; d < r.numDims; ++d) {
    // Only z variables carry dimension sizes in their own record; r variable sizes go into the
    // GlobalRecord.
    if (!rVariable) r.dimSizes[d] = v.dimSizes[d];
    // Every dimension gets -1 when the layout gives no dimVarys.
    r.dimVarys[d] = v.dimVarys.empty() ? -1 : v.dimVarys[d];
  }
  r.padValue = v.padValue;
  // Sized last, once every field that VarRecordSize might read has been set.
  r.recordSize = VarRecordSize(r);
  return r;
}

struct OffsetCursor {
  std::int32_t next = 0;
  // Returns the current offset and advances by size, so successive calls lay records end to end.
  // The running total is narrowed to 32 bits.
  std::int32_t Take(std::int64_t size) {
    const std::int32_t at = next;
    next = static_cast<std::int32_t>(next + size);
    return at;
  }
};

}  // namespace

Bytes EncodeValues(HvxDataType type, HvxEncoding encoding, const std::vector<double>& values) {
  Bytes out;
  const bool big = BigEndian(encoding);
  const bool vax = encoding == VAX_ENCODING;
  for (double x : values) {
    switch (type) {
      case INT1:
      case UINT1:
      case BYTE:
      case CHAR:
      // Integer types go through int64 and keep only the low bytes, so -1 as UINT2 becomes FF FF.
      case UCHAR: out.push_back(static_cast<std::uint8_t>(static_cast<std::int64_t>(x))); break;
      case INT2:
      case UINT2: Put(out, static_cast<std::uint64_t>(static_cast<std::int64_t>(x)), 2, big); break;
      case INT4:
      case UINT4: Put(out, static_cast<std::uint64_t>(static_cast<std::int64_t>(x)), 4, big); break;
      case REAL4:
      case FLOAT:
        if (vax)
          PutVaxF(out, static_cast<float>(x));
        else
          Put(out, std::bit_cast<std::uint32_t>(static_cast<float>(x)), 4, big);
        break;
      case REAL8:
      case DOUBLE:
      case EPOCH:
        if (vax)
          PutVaxD(out, x);
        else
          Put(out, std::bit_cast<std::uint64_t>(x), 8, big);
        break;
      // Any type not listed above throws.
      default: throw std::invalid_argument("EncodeValues: not a data type");
    }
  }
  return out;
}

Bytes EncodeRamp(HvxDataType type, HvxEncoding encoding, std::int64_t count, double first, double step) {
  std::vector<double> values(static_cast<std::size_t>(count));
  // Value i is first + i * step; for example, count 3, first 1 and step 0.5 give 1, 1.5 and 2.
  for (std::int64_t i = 0; i < count; ++i) values[static_cast<std::size_t>(i)] = first + static_cast<double>(i) * step;
  return EncodeValues(type, encoding, values);
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

std::int64_t BytesPerRecord(const FileLayout& layout, const VarLayout& v, bool rVariable) {
  // Element bytes times numElems, times each dimension that varies. An empty dimVarys means every
  // dimension varies, and a dimension with dimVarys 0 is stored once. For example, 4-byte
  // elements, one per value, dims {2, 3} and dimVarys {1, 0} give 4 * 2 = 8 bytes.
  std::int64_t n = std::int64_t{ElementSize(v.dataType)} * v.numElems;
  const auto& sizes = rVariable ? layout.rDimSizes : v.dimSizes;
  for (std::size_t d = 0; d < sizes.size(); ++d) {
    const bool varies = v.dimVarys.empty() || v.dimVarys[d] != 0;
    if (varies) n *= sizes[d];
  }
  return n;
}

BuiltFile WriteHvxFile(const std::string& folder, const std::string& baseName, const FileLayout& layout) {
  BuiltFile out;
  const std::string base = layout.lowerCaseNames ? Lower(baseName) : Upper(baseName);
  // name keeps the caller's spelling, while both paths use the upper- or lower-cased base.
  out.name = folder + "/" + baseName;
  out.mainPath = folder + "/" + base + (layout.lowerCaseNames ? ".hvx" : ".HVX");

  HeadRecord head;
  head.encoding = layout.encoding;
  head.flags = (layout.rowMajor ? FLAG_ROW_MAJOR : 0) | (layout.singleFile ? FLAG_SINGLE_FILE : 0);
  head.release = layout.release;
  head.increment = layout.increment;
  std::strncpy(head.copyright, "Test file written by hvx_builder.", HVX_COPYRIGHT_LEN);

  GlobalRecord global;
  global.rNumDims = static_cast<std::int32_t>(layout.rDimSizes.size());
  for (std::size_t d = 0; d < layout.rDimSizes.size(); ++d) global.rDimSizes[d] = layout.rDimSizes[d];
  // 60 bytes, plus four for each r dimension.
  global.recordSize = 60 + 4 * global.rNumDims;
  global.nrVars = static_cast<std::int32_t>(layout.rVars.size());
  global.nzVars = static_cast<std::int32_t>(layout.zVars.size());
  global.numAttr = static_cast<std::int32_t>(layout.attrs.size());

  // Lay every record out first, so that each chain can point forward.
  OffsetCursor cursor;
  // Reserves everything up to the end of the head record, so the global record starts right after
  // it.
  cursor.Take(HEAD_RECORD_OFFSET + HEAD_RECORD_SIZE);
  out.globalOffset = cursor.Take(global.recordSize);
  head.globalOffset = out.globalOffset;

  struct VarPlan {
    VarRecord rec;
    std::int64_t bpr = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> slots;
    std::vector<IndexRecord> index;
    std::vector<std::int32_t> indexOffsets, valuesOffsets;
  };
  std::vector<VarPlan> rPlans, zPlans;
  for (int kind = 0; kind < 2; ++kind) {
    const bool isR = kind == 0;
    const auto& vars = isR ? layout.rVars : layout.zVars;
    auto& plans = isR ? rPlans : zPlans;
    auto& offsets = isR ? out.rVarOffsets : out.zVarOffsets;
    for (std::size_t m = 0; m < vars.size(); ++m) {
      VarPlan p;
      p.rec = MakeVarRecord(layout, vars[m], isR, static_cast<std::int32_t>(m));
      p.bpr = BytesPerRecord(layout, vars[m], isR);
      plans.push_back(std::move(p));
    }
    offsets.assign(plans.size(), 0);
    for (std::size_t k = 0; k < plans.size(); ++k) {
      // With reverseVarChains the offsets are taken from the last variable down, so variable 0
      // lies last in the file. The next links set later still follow number order, which makes
      // that chain run backward through the file.
      const std::size_t m = layout.reverseVarChains ? plans.size() - 1 - k : k;
      offsets[m] = cursor.Take(plans[m].rec.recordSize);
    }
  }
  if (layout.singleFile) {
    for (int kind = 0; kind < 2; ++kind) {
      const auto& vars = kind == 0 ? layout.rVars : layout.zVars;
      auto& plans = kind == 0 ? rPlans : zPlans;
      for (std::size_t m = 0; m < vars.size(); ++m) {
        VarPlan& p = plans[m];
        p.slots = SlotsOf(vars[m]);
        // Slots per IndexRecord, INDEX_SLOTS when the layout gives none. For example, 5 slots at 2
        // per record make three IndexRecords with nUsed 2, 2 and 1.
        const int per = vars[m].slotsPerIndexRecord > 0 ? vars[m].slotsPerIndexRecord : INDEX_SLOTS;
        for (std::size_t s = 0; s < p.slots.size(); s += static_cast<std::size_t>(per)) {
          IndexRecord ir;
          ir.nEntries = per;
          ir.recordSize = 20 + 12 * per;
          // Slots that are never filled below stay -1.
          ir.first.fill(-1);
          ir.last.fill(-1);
          ir.offset.fill(-1);
          ir.nUsed =
              static_cast<std::int32_t>(std::min<std::size_t>(static_cast<std::size_t>(per), p.slots.size() - s));
          // All of a variable's index records are placed before its values records, so they
          // already exist when the loop below fills their slots with values offsets.
          p.indexOffsets.push_back(cursor.Take(ir.recordSize));
          p.index.push_back(ir);
        }
        for (std::size_t s = 0; s < p.slots.size(); ++s) {
          const auto [first, last] = p.slots[s];
          // A values record is an 8-byte header (size and type, as written below) plus bpr bytes
          // for each record in the slot. For example, slot {0, 2} with bpr 8 takes 8 + 3 * 8 = 32
          // bytes.
          const std::int32_t at = cursor.Take(8 + (std::int64_t{last} - first + 1) * p.bpr);
          p.valuesOffsets.push_back(at);
          // Slot s lives in index record s / per, at position s % per.
          IndexRecord& ir = p.index[s / static_cast<std::size_t>(per)];
          const std::size_t i = s % static_cast<std::size_t>(per);
          ir.first[i] = first;
          ir.last[i] = last;
          ir.offset[i] = at;
        }
        for (std::size_t k = 0; k + 1 < p.index.size(); ++k) p.index[k].next = p.indexOffsets[k + 1];
        // Both stay 0 when the variable has no slots.
        p.rec.firstIndex = p.indexOffsets.empty() ? 0 : p.indexOffsets.front();
        p.rec.lastIndex = p.indexOffsets.empty() ? 0 : p.indexOffsets.back();
      }
    }
  }
  std::vector<AttrRecord> attrRecs;
  std::vector<std::vector<EntryRecord>> grRecs, zRecs;
  for (std::size_t a = 0; a < layout.attrs.size(); ++a) {
    const AttrLayout& as = layout.attrs[a];
    AttrRecord ar;
    ar.scope = as.scope;
    ar.num = static_cast<std::int32_t>(a);
    std::strncpy(ar.name, as.name.c_str(), HVX_NAME_MAX);
    // The attribute record is placed before its entries. gr entries come first, then z entries,
    // and each chain is linked forward as it grows.
    out.attrOffsets.push_back(cursor.Take(ATTR_RECORD_SIZE));
    for (int chain = 0; chain < 2; ++chain) {
      const auto& entries = chain == 0 ? as.grEntries : as.zEntries;
      std::vector<EntryRecord> recs;
      std::vector<std::int32_t> offsets;
      // For an empty chain, maxNum stays -1 and the head stays 0.
      std::int32_t maxNum = -1;
      for (const EntryLayout& es : entries) {
        EntryRecord er;
        er.recordType = chain == 0 ? GRENTRY_RECORD : ZENTRY_RECORD;
        er.attrNum = ar.num;
        er.dataType = es.dataType;
        er.num = es.num;
        er.numElems = es.numElems;
        er.value = es.value;
        er.recordSize = ENTRY_HEADER_SIZE + static_cast<std::int32_t>(es.value.size());
        offsets.push_back(cursor.Take(er.recordSize));
        if (!recs.empty()) recs.back().next = offsets.back();
        maxNum = std::max(maxNum, es.num);
        recs.push_back(std::move(er));
      }
      const std::int32_t head0 = offsets.empty() ? 0 : offsets.front();
      const auto count = static_cast<std::int32_t>(recs.size());
      if (chain == 0) {
        ar.grHead = head0;
        ar.nGrEntries = count;
        ar.maxGrEntry = maxNum;
        grRecs.push_back(std::move(recs));
        out.grEntryOffsets.push_back(offsets);
      } else {
        ar.zHead = head0;
        ar.nZEntries = count;
        ar.maxZEntry = maxNum;
        zRecs.push_back(std::move(recs));
        out.zEntryOffsets.push_back(offsets);
      }
    }
    attrRecs.push_back(ar);
  }
  // Links are set only now that every offset is known; the last record of each chain keeps its
  // default next.
  for (std::size_t a = 0; a + 1 < attrRecs.size(); ++a) attrRecs[a].next = out.attrOffsets[a + 1];
  for (std::size_t m = 0; m + 1 < rPlans.size(); ++m) rPlans[m].rec.next = out.rVarOffsets[m + 1];
  for (std::size_t m = 0; m + 1 < zPlans.size(); ++m) zPlans[m].rec.next = out.zVarOffsets[m + 1];
  global.rVarHead = out.rVarOffsets.empty() ? 0 : out.rVarOffsets.front();
  global.zVarHead = out.zVarOffsets.empty() ? 0 : out.zVarOffsets.front();
  global.attrHead = out.attrOffsets.empty() ? 0 : out.attrOffsets.front();
  // eof is the end of the last record placed by the cursor.
  global.eof = cursor.next;
  // rMaxRec is raised to the largest maxRec among the r variables.
  for (const VarPlan& p : rPlans) global.rMaxRec = std::max(global.rMaxRec, p.rec.maxRec);
  out.eof = global.eof;

  // Now write.
  CachedFile* f = CachedOpen(out.mainPath.c_str(), "w+b");
  if (!f) throw std::runtime_error("hvx_builder: cannot create " + out.mainPath);
  Check(WriteMagic(f), "magic");
  Check(WriteHeadRecord(f, head), "HeadRecord");
  Check(WriteGlobalRecord(f, out.globalOffset, global), "GlobalRecord");
  for (int kind = 0; kind < 2; ++kind) {
    const bool isR = kind == 0;
    const auto& vars = isR ? layout.rVars : layout.zVars;
    auto& plans = isR ? rPlans : zPlans;
    const auto& offsets = isR ? out.rVarOffsets : out.zVarOffsets;
    for (std::size_t m = 0; m < plans.size(); ++m) {
      const VarPlan& p = plans[m];
      Check(WriteVarRecord(f, offsets[m], p.rec), "VarRecord");
      for (std::size_t k = 0; k < p.index.size(); ++k)
        Check(WriteIndexRecord(f, p.indexOffsets[k], p.index[k]), "IndexRecord");
      const std::vector<Bytes>& records = vars[m].records;
      auto recordBytes = [&](std::int32_t r) {
        // Record r is padded with zeros or cut to bpr. A record number with no given bytes, such
        // as one in a slot that runs past the records, becomes all zeros.
        Bytes b =
            r >= 0 && static_cast<std::size_t>(r) < records.size() ? records[static_cast<std::size_t>(r)] : Bytes{};
        b.resize(static_cast<std::size_t>(p.bpr), 0);
        return b;
      };
      if (layout.singleFile) {
        for (std::size_t s = 0; s < p.slots.size(); ++s) {
          const auto [first, last] = p.slots[s];
          Bytes values;
          for (std::int32_t r = first; r <= last; ++r) {
            const Bytes b = recordBytes(r);
            values.insert(values.end(), b.begin(), b.end());
          }
          // Seeks to the planned offset, then writes the size and VALUES_RECORD as big-endian
          // int32s, then the values. An empty slot writes only the header.
          if (CachedSeek(f, p.valuesOffsets[s], 0) != 0 ||
              !WriteInt32BE(f, static_cast<std::int32_t>(8 + values.size())) || !WriteInt32BE(f, VALUES_RECORD) ||
              (!values.empty() && CachedWrite(values.data(), 1, values.size(), f) != values.size())) {
            throw std::runtime_error("hvx_builder: cannot write a ValuesRecord");
          }
        }
        (isR ? out.rValuesOffsets : out.zValuesOffsets).push_back(p.valuesOffsets);
        (isR ? out.rIndexOffsets : out.zIndexOffsets).push_back(p.indexOffsets);
      } else {
        // Files are named base.V<m> or base.Z<m>, lower-cased when lowerCaseNames is set. Every
        // record is written, padded to bpr, and slots play no part.
        const std::string suffix = std::string(isR ? ".V" : ".Z") + std::to_string(m);
        const std::string path = folder + "/" + base + (layout.lowerCaseNames ? Lower(suffix) : suffix);
        Bytes values;
        for (std::size_t r = 0; r < records.size(); ++r) {
          const Bytes b = recordBytes(static_cast<std::int32_t>(r));
          values.insert(values.end(), b.begin(), b.end());
        }
        WriteFileBytes(path, values);
        (isR ? out.rValueFiles : out.zValueFiles).push_back(path);
      }
    }
  }
  for (std::size_t a = 0; a < attrRecs.size(); ++a) {
    Check(WriteAttrRecord(f, out.attrOffsets[a], attrRecs[a]), "AttrRecord");
    for (std::size_t e = 0; e < grRecs[a].size(); ++e)
      Check(WriteEntryRecord(f, out.grEntryOffsets[a][e], grRecs[a][e]), "entry");
    for (std::size_t e = 0; e < zRecs[a].size(); ++e)
      Check(WriteEntryRecord(f, out.zEntryOffsets[a][e], zRecs[a][e]), "entry");
  }
  // A non-zero close result throws, like any other write failure.
  if (CachedClose(f) != 0) throw std::runtime_error("hvx_builder: cannot close " + out.mainPath);
  return out;
}

Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Throws when the open or the write fails, since either one leaves the stream in a bad state.
  if (!out) throw std::runtime_error("hvx_builder: cannot write " + path);
}

void PatchInt32(const std::string& path, std::int64_t offset, std::int32_t value) {
  Bytes b = ReadFileBytes(path);
  // Writes value big-endian over four bytes, so 0x01020304 becomes 01 02 03 04. The whole file is
  // read and rewritten, and an offset with fewer than four bytes after it throws.
  if (offset < 0 || static_cast<std::size_t>(offset) + 4 > b.size()) throw std::out_of_range("PatchInt32");
  const auto u = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i)
    b[static_cast<std::size_t>(offset) + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(u >> (24 - 8 * i));
  WriteFileBytes(path, b);
}

void TruncateFile(const std::string& path, std::int64_t size) {
  Bytes b = ReadFileBytes(path);
  // A size above the current length pads the file with zero bytes.
  b.resize(static_cast<std::size_t>(size));
  WriteFileBytes(path, b);
}
