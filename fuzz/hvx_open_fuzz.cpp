// Opens a fuzzed HVX file set and asks it everything: the main file, one value file and a
// version-1 header file come from one input, split by two 32-bit little-endian lengths:
//   [len main][main bytes][len value][value bytes][header bytes ...]
// The value bytes are written as both FUZZ.Z0 and FUZZ.V0 (and FUZZ.V01, the first value
// file of a version-1 set), so every form finds them.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hvxlib/hvx.h"

namespace {

// Every file name the target writes. RemoveWorkDir deletes exactly these before rmdir, and rmdir
// removes only an empty folder, so a new name written by LLVMFuzzerTestOneInput has to be listed
// here as well.
const char* const FILE_NAMES[] = {"FUZZ.HVX", "FUZZ.Z0", "FUZZ.V0", "FUZZ.V01", "FUZZ.VQB"};

// The name lives in a function-local static, so WorkDir and the exit handler share it. It stays
// empty until WorkDir has made the folder.
std::string& WorkDirName() {
  static std::string dir;
  return dir;
}

// Removes the work folder when the fuzzer exits.
void RemoveWorkDir() {
  const std::string& dir = WorkDirName();
  // An empty name means no folder was ever made, so there is nothing to remove.
  if (dir.empty()) return;
  for (const char* name : FILE_NAMES) std::remove((dir + "/" + name).c_str());
  ::rmdir(dir.c_str());
}

std::string WorkDir() {
  std::string& dir = WorkDirName();
  // The folder is made on the first input only. Later inputs reuse it and overwrite the same five
  // files.
  if (dir.empty()) {
    // Under $TMPDIR when set (a memory file system for long campaigns).
    const char* tmp = std::getenv("TMPDIR");
    // mkdtemp rewrites the six X's in place, which is why the template is a mutable string whose
    // data() is passed. A TMPDIR that is set but empty falls back to /tmp, as an unset one does.
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/hvx_fuzz_XXXXXX";
    const char* d = mkdtemp(tmpl.data());
    // No input can be written without the folder, so the process stops at once.
    if (!d) std::abort();
    dir = d;
    // The handler is registered inside the same branch that makes the folder, so it is registered
    // once and runs once at exit.
    std::atexit(RemoveWorkDir);
  }
  return dir;
}

// Aborts when the file cannot be created, so a broken work folder stops the run instead of testing
// leftover files. With n at zero the file is still created and left empty, and fwrite is skipped,
// so a null data pointer for an empty piece is never passed to it.
void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t n) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (n) std::fwrite(data, 1, n, f);
  std::fclose(f);
}

// Reads a 4-byte length copied in host byte order, moves p and left past it, and clamps the result
// to the bytes that remain, so the caller's p += n and left -= n stay inside the input. Example:
// with 10 bytes left and a stored length of 100, it consumes 4 bytes and returns 6.
std::uint32_t TakeLength(const std::uint8_t*& p, std::size_t& left) {
  // With fewer than 4 bytes, nothing is consumed and the whole rest is returned as the piece.
  // Example: with 3 bytes left it returns 3, and the caller then takes those 3 bytes and ends with
  // left at 0.
  if (left < 4) {
    const std::uint32_t all = static_cast<std::uint32_t>(left);
    return all;
  }
  std::uint32_t n;
  std::memcpy(&n, p, 4);
  p += 4;
  left -= 4;
  return n > left ? static_cast<std::uint32_t>(left) : n;
}

// Reads what a caller can read of one variable; kind true for zVariable items.
void ReadVariable(HvxId id, bool z, HvxLong number) {
  const HvxLong var = z ? ITEM_ZVAR : ITEM_RVAR;
  // A number the file does not have fails the selection, and then nothing else is asked of it.
  if (HvxCall(OP_SELECT, ITEM_HVX, id, var, number, OP_END) != HVX_OK) return;
  HvxLong type = 0, elems = 0, numDims = 0, maxRec = 0, n = 0;
  // These are zero-filled so that counts, built below from all of sizes, is defined even when the
  // get fails or fills fewer entries.
  HvxLong sizes[HVX_MAX_DIMS] = {}, varys[HVX_MAX_DIMS] = {};
  char name[HVX_NAME_MAX + 1];
  // One static buffer of 131072 bytes is shared by every call and allocated once per process.
  // Every data, pad and hyper read below lands in it.
  static std::vector<unsigned char> buf(65536 * 2);
  if (z) {
    HvxCall(OP_SELECT, ITEM_HVX, id, OP_GET, ITEM_ZVAR_NAME, name, ITEM_ZVAR_DATATYPE, &type, ITEM_ZVAR_NUMELEMS,
            &elems, ITEM_ZVAR_NUMDIMS, &numDims, ITEM_ZVAR_DIMSIZES, sizes, ITEM_ZVAR_DIMVARYS, varys,
            ITEM_ZVAR_RECVARY, &n, ITEM_ZVAR_MAXREC, &maxRec, OP_END);
    // n is only a sink here. Each of these items overwrites it, and its value is never used.
    HvxCall(OP_SELECT, ITEM_HVX, id, OP_GET, ITEM_ZVAR_MAXALLOCREC, &n, ITEM_ZVAR_EXTENDRECS, &n,
            ITEM_ZVAR_NUMINDEXRECS, &n, ITEM_ZVAR_NUMINDEXENTRIES, &n, OP_END);
    HvxCall(OP_SELECT, ITEM_HVX, id, OP_GET, ITEM_ZVAR_PADVALUE, buf.data(), OP_END);
  } else {
    HvxCall(OP_SELECT, ITEM_HVX, id, OP_GET, ITEM_RVAR_NAME, name, ITEM_RVAR_DATATYPE, &type, ITEM_RVAR_NUMELEMS,
            &elems, ITEM_RVARS_NUMDIMS, &numDims, ITEM_RVARS_DIMSIZES, sizes, ITEM_RVAR_DIMVARYS, varys,
            ITEM_RVAR_RECVARY, &n, ITEM_RVAR_MAXREC, &maxRec, OP_END);
    HvxCall(OP_SELECT, ITEM_HVX, id, OP_GET, ITEM_RVAR_MAXALLOCREC, &n, ITEM_RVAR_EXTENDRECS, &n,
            ITEM_RVAR_NUMINDEXRECS, &n, ITEM_RVAR_NUMINDEXENTRIES, &n, OP_END);
    HvxCall(OP_SELECT, ITEM_HVX, id, OP_GET, ITEM_RVAR_PADVALUE, buf.data(), OP_END);
  }
  // Data is read only when the reported shape is inside these bounds. Otherwise the variable stops
  // after its metadata.
  if (numDims < 0 || numDims > HVX_MAX_DIMS || elems < 1 || elems > 65535) return;
  // One value, a few sequential values, and the whole of records 0 and 1 when they fit.
  HvxCall(OP_SELECT, ITEM_HVX, id, OP_GET, z ? ITEM_ZVAR_DATA : ITEM_RVAR_DATA, buf.data(), OP_END);
  // Three sequential reads in a row, so the library's sequential position advances between them.
  for (int i = 0; i < 3; ++i)
    HvxCall(OP_SELECT, ITEM_HVX, id, OP_GET, z ? ITEM_ZVAR_SEQDATA : ITEM_RVAR_SEQDATA, buf.data(), OP_END);
  // Counts equal to the full dimension sizes make the hyper read below cover whole records.
  const HvxLong counts[HVX_MAX_DIMS] = {sizes[0], sizes[1], sizes[2], sizes[3], sizes[4],
                                        sizes[5], sizes[6], sizes[7], sizes[8], sizes[9]};
  if (z) {
    // Starts at record 0 and takes two records, with the counts above.
    HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR_RECNUMBER, 0, ITEM_ZVAR_RECCOUNT, 2, ITEM_ZVAR_DIMCOUNTS, counts, OP_GET,
            ITEM_ZVAR_HYPERDATA, buf.data(), OP_END);
    // Only the start record and the record interval are set here. The other hyper settings are
    // whatever the previous call left selected.
    HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR_RECNUMBER, 3, ITEM_ZVAR_RECINTERVAL, 2, OP_GET, ITEM_ZVAR_HYPERDATA,
            buf.data(), OP_END);
    // A one-entry record list that names the record equal to the variable's own number.
    const HvxLong list[] = {number};
    HvxCall(OP_SELECT, ITEM_HVX, id, OP_GET, ITEM_ZVARS_RECDATA, 1, list, buf.data(), OP_END);
  } else {
    HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_RVARS_RECNUMBER, 0, ITEM_RVARS_RECCOUNT, 2, ITEM_RVARS_DIMCOUNTS, counts,
            OP_GET, ITEM_RVAR_HYPERDATA, buf.data(), OP_END);
    const HvxLong list[] = {number};
    HvxCall(OP_SELECT, ITEM_HVX, id, OP_GET, ITEM_RVARS_RECDATA, 1, list, buf.data(), OP_END);
  }
}

void ReadAttributes(HvxId id, HvxLong numAttrs, HvxLong numVars) {
  static std::vector<unsigned char> buf(65536);
  char name[HVX_NAME_MAX + 1];
  // At most 64 attributes are visited, however many the file reports.
  for (HvxLong a = 0; a < numAttrs && a < 64; ++a) {
    HvxLong scope = 0, maxG = -1, maxR = -1, maxZ = -1, n = 0;
    if (HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ATTR, a, OP_GET, ITEM_ATTR_NAME, name, ITEM_ATTR_SCOPE, &scope,
                ITEM_ATTR_MAXGENTRY, &maxG, ITEM_ATTR_NUMGENTRIES, &n, ITEM_ATTR_MAXRENTRY, &maxR,
                ITEM_ATTR_NUMRENTRIES, &n, ITEM_ATTR_MAXZENTRY, &maxZ, ITEM_ATTR_NUMZENTRIES, &n, OP_END) != HVX_OK)
      continue;
    // The last entry number tried is the largest of the three max-entry numbers and the variable
    // count. Example: maxG 2, maxR -1, maxZ 5 and numVars 3 give 5, so entries 0 to 5 are tried,
    // capped at 63.
    const HvxLong limit = std::max(std::max(maxG, maxR), std::max(maxZ, numVars));
    for (HvxLong e = 0; e <= limit && e < 64; ++e) {
      HvxLong type = 0, elems = 0;
      for (HvxLong item : {ITEM_GENTRY, ITEM_RENTRY, ITEM_ZENTRY}) {
        // The type, count and data items sit at +2, +3 and +5 from each entry item, the same
        // offsets hvx_write_fuzz uses.
        const HvxLong typeItem = item + 2, elemsItem = item + 3, dataItem = item + 5;
        if (HvxCall(OP_SELECT, ITEM_HVX, id, item, e, OP_GET, typeItem, &type, elemsItem, &elems, OP_END) != HVX_OK)
          continue;
        // Confirms entry e through the item one past the entry item.
        HvxCall(OP_SELECT, ITEM_HVX, id, OP_CONFIRM, item + 1, e, OP_END);
        // The data is read only for an element count from 1 to 8192.
        if (elems > 0 && elems <= 8192) HvxCall(OP_SELECT, ITEM_HVX, id, OP_GET, dataItem, buf.data(), OP_END);
      }
    }
  }
}

void AskEverything(HvxId id) {
  HvxLong v = 0, nr = 0, nz = 0, na = 0;
  HvxLong sizes[HVX_MAX_DIMS];
  static char copyright[HVX_COPYRIGHT_LEN + 1];
  // v is a sink for every scalar that is not used later. nr, nz and na are read again in each mode
  // below.
  HvxCall(OP_SELECT, ITEM_HVX, id, OP_GET, ITEM_HVX_ENCODING, &v, ITEM_HVX_MAJORITY, &v, ITEM_HVX_FORMAT, &v,
          ITEM_HVX_COPYRIGHT, copyright, ITEM_HVX_NUMRVARS, &nr, ITEM_HVX_NUMZVARS, &nz, ITEM_HVX_NUMATTRS, &na,
          ITEM_HVX_NUMGATTRS, &v, ITEM_HVX_NUMVATTRS, &v, ITEM_HVX_VERSION, &v, ITEM_HVX_RELEASE, &v,
          ITEM_HVX_INCREMENT, &v, ITEM_RVARS_NUMDIMS, &v, ITEM_RVARS_DIMSIZES, sizes, ITEM_RVARS_MAXREC, &v,
          ITEM_ZVARS_MAXREC, &v, OP_END);
  // Counts and reads are repeated in each of the three zModes. A mode the library refuses skips
  // that pass.
  for (HvxLong zmode : {0, 1, 2}) {
    if (HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZMODE, zmode, OP_GET, ITEM_HVX_NUMRVARS, &nr, ITEM_HVX_NUMZVARS, &nz,
                ITEM_HVX_NUMATTRS, &na, OP_END) != HVX_OK)
      continue;
    // At most 32 variables of each kind are read in each mode.
    for (HvxLong i = 0; i < nr && i < 32; ++i) ReadVariable(id, false, i);
    for (HvxLong i = 0; i < nz && i < 32; ++i) ReadVariable(id, true, i);
    ReadAttributes(id, na, nr + nz);
    // Only in the first mode is the decoding changed under a few more reads.
    if (zmode == 0) {
      // Another decoding and the zero mode rebuild the conversion table under the reads.
      HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_DECODING, VAX_DECODING, ITEM_NEGTOPOSFP0_MODE, -1, OP_END);
      for (HvxLong i = 0; i < nz && i < 4; ++i) ReadVariable(id, true, i);
      HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_DECODING, NETWORK_DECODING, OP_END);
      for (HvxLong i = 0; i < nr && i < 4; ++i) ReadVariable(id, false, i);
      // Host decoding and the zero-mode value 0 are restored, so modes 1 and 2 read as the first
      // pass did.
      HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_DECODING, HOST_DECODING, ITEM_NEGTOPOSFP0_MODE, 0, OP_END);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Every input uses the same folder, and its files are overwritten.
  const std::string dir = WorkDir();
  const std::uint8_t* p = data;
  std::size_t left = size;
  const std::uint32_t mainLen = TakeLength(p, left);
  const std::uint8_t* mainBytes = p;
  // This is safe because TakeLength clamps mainLen to left.
  p += mainLen;
  left -= mainLen;
  const std::uint32_t valueLen = TakeLength(p, left);
  const std::uint8_t* valueBytes = p;
  p += valueLen;
  left -= valueLen;

  WriteFile(dir + "/FUZZ.HVX", mainBytes, mainLen);
  // The value piece is written under three names so that a single value file is found by the
  // multi-file, z and version-1 forms alike.
  for (const char* ext : {".Z0", ".V0", ".V01"}) WriteFile(dir + "/FUZZ" + ext, valueBytes, valueLen);
  // Whatever follows the two pieces becomes the header file.
  WriteFile(dir + "/FUZZ.VQB", p, left);

  HvxId id = nullptr;
  const std::string name = dir + "/FUZZ";
  // The set is opened by its base name without an extension.
  const HvxStatus s = HvxCall(OP_OPEN, ITEM_HVX, name.c_str(), &id, OP_END);
  // Only an error status skips the queries. Any other status, warnings included, goes on to ask
  // everything and close.
  if (!HvxIsError(s)) {
    AskEverything(id);
    HvxCall(OP_SELECT, ITEM_HVX, id, OP_CLOSE, ITEM_HVX, OP_END);
  }
  return 0;
}
