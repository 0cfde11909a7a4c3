// Writes that fail underneath the library: a full disk, short writes, a folder made read-only,
// files removed while open. Every failure is a status (VAR_WRITE_ERROR, HVX_WRITE_ERROR,
// HVX_CLOSE_ERROR and their kin), never a crash, and files closed before stay intact.
//
// The faults come from two places: the fault-injecting memory stream put under an open file's
// CachedFile, and a small tmpfs the test mounts (which needs root; those tests skip otherwise).
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cached_file.h"
#include "descriptors.h"
#include "hvxlib/hvx.h"
#include "support/fault_stream.h"
#include "support/hvx_builder.h"
#include "support/hvx_calls.h"
#include "support/temp_dir.h"
#include "write_test_util.h"

// Tests of the library's internals.
using namespace hvx;

namespace {

namespace fs = std::filesystem;

// Moves the main file of an open file (and the value files of its open multi-file variables)
// onto memory streams holding their present bytes, so that faults can be injected.
struct MemoryFiles {
  std::shared_ptr<MemoryDisk> main;
  std::vector<std::shared_ptr<MemoryDisk>> values;  // per zVariable
};

std::shared_ptr<MemoryDisk> MoveToMemory(CachedFile*& file, const std::string& path) {
  EXPECT_EQ(CachedClose(file), 0);
  auto mem = std::make_shared<MemoryDisk>();
  mem->bytes = ReadFileBytes(path);
  file = OpenMemory(mem, "r+b");
  EXPECT_EQ(CachedSetBuffers(file, 10), 0);
  return mem;
}

MemoryFiles PutOnMemory(HvxId id) {
  MemoryFiles m;
  m.main = MoveToMemory(id->main, id->path);
  for (auto& v : id->zVars) {
    if (v->valueFileState == VAR_FILE_NONE) v->valueFile = id->main;
    if (v->valueFileState == VAR_FILE_OPEN) {
      m.values.push_back(
          MoveToMemory(v->valueFile, id->path.substr(0, id->path.size() - 4) + ".Z" + std::to_string(m.values.size())));
    }
  }
  return m;
}

std::vector<float> Ramp(std::size_t n, float start) {
  std::vector<float> v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = start + static_cast<float>(i);
  return v;
}

TEST(WriteFailure, FullDiskUnderTheMainFile) {
  TempDir dir;
  HvxId id = CreateHvx(dir.File("full"));
  ASSERT_EQ(SetFormat(id, SINGLE_FILE), HVX_OK);
  const HvxLong a = NewZVar(id, {"a", REAL4, 1, {1000}});
  const HvxLong b = NewZVar(id, {"b", REAL4, 1, {1000}});
  MemoryFiles mem = PutOnMemory(id);
  mem.main->diskFullAfter = 30000;

  HvxStatus failed = HVX_OK;
  for (HvxLong r = 0; r < 40 && failed == HVX_OK; ++r) {
    const std::vector<float> values = Ramp(1000, static_cast<float>(r));
    ASSERT_EQ(SelectZRecords(id, b, r, 1, {1000}), HVX_OK);
    failed = PutZHyper(id, b, values.data());
  }
  EXPECT_EQ(failed, VAR_WRITE_ERROR);
  // Everything after it fails with its own status; nothing moves in memory.
  const float value = 1;
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, a, OP_PUT, ITEM_ZVAR_DATA, &value, OP_END), VAR_WRITE_ERROR);
  const std::int32_t offset = id->zVars[0]->offset;
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, a, OP_PUT, ITEM_ZVAR_PADVALUE, &value, OP_END),
            HVX_WRITE_ERROR);
  EXPECT_EQ(id->zVars[0]->offset, offset);
  EXPECT_FALSE(id->zVars[0]->HasStoredPad());
  // The file can still be closed; the handle is released and the failure reported.
  EXPECT_EQ(CloseHvx(id), HVX_CLOSE_ERROR);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, OP_END), BAD_HVX_ID);
}

TEST(WriteFailure, ShortWritesOfValuesAndAtClose) {
  TempDir dir;
  // Short writes of a value file: the write fails, the value file's close reports it once,
  // and the file then closes.
  HvxId id = CreateHvx(dir.File("short"));
  const HvxLong n = NewZVar(id, {"v", REAL4, 1, {2000}});
  MemoryFiles mem = PutOnMemory(id);
  mem.values[0]->shortWrites = 1000;
  const std::vector<float> values = Ramp(2000, 0);
  ASSERT_EQ(SelectZRecords(id, n, 0, 1, {2000}), HVX_OK);
  EXPECT_EQ(PutZHyper(id, n, values.data()), VAR_WRITE_ERROR);
  EXPECT_EQ(ZLong(id, n, ITEM_ZVAR_MAXREC), -1);
  EXPECT_EQ(CloseHvx(id), VAR_CLOSE_ERROR);
  EXPECT_EQ(CloseHvx(id), HVX_OK);

  // A main file whose write-back cannot be written: the close fails and releases the file.
  id = CreateHvx(dir.File("closing"));
  NewZVar(id, {"v", REAL4, 1, {2}});
  mem = PutOnMemory(id);
  mem.main->diskFullAfter = 100;
  EXPECT_EQ(CloseHvx(id), HVX_CLOSE_ERROR);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, OP_END), BAD_HVX_ID);
}

TEST(WriteFailure, FilesRemovedUnderneath) {
  TempDir dir;
  HvxId id = CreateHvx(dir.File("gone"));
  const HvxLong n = NewZVar(id, {"v", INT4, 1, {3}});
  const std::int32_t values[3] = {1, 2, 3};
  ASSERT_EQ(SelectZRecords(id, n, 0, 1, {3}), HVX_OK);
  ASSERT_EQ(PutZHyper(id, n, values), HVX_OK);
  ASSERT_EQ(CloseHvx(id), HVX_OK);

  // The value file is gone: writing cannot open it.
  ASSERT_EQ(OpenHvx(dir.File("gone"), &id), HVX_OK);
  fs::rename(dir.File("GONE.Z0"), dir.File("saved"));
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, n, OP_PUT, ITEM_ZVAR_DATA, values, OP_END), VAR_OPEN_ERROR);
  EXPECT_EQ(CloseHvx(id), HVX_OK);
  fs::rename(dir.File("saved"), dir.File("GONE.Z0"));

  // The main file is gone while open for reading: write access finds nothing to reopen.
  ASSERT_EQ(OpenHvx(dir.File("gone"), &id), HVX_OK);
  const Bytes main = ReadFileBytes(dir.File("GONE.HVX"));
  fs::remove(dir.File("GONE.HVX"));
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, n, OP_PUT, ITEM_ZVAR_DATA, values, OP_END), NO_MORE_ACCESS);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, OP_END), BAD_HVX_ID);
  WriteFileBytes(dir.File("GONE.HVX"), main);

  // What was closed before reads back whole.
  ASSERT_EQ(OpenHvx(dir.File("gone"), &id), HVX_OK);
  std::int32_t got[3] = {};
  EXPECT_EQ(GetZHyper(id, n, got), HVX_OK);
  EXPECT_EQ(got[2], 3);
  EXPECT_EQ(CloseHvx(id), HVX_OK);
}

// A small tmpfs mounted for one test, unmounted afterwards.
class SmallDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    mount_ = dir_.File("disk");
    fs::create_directory(mount_);
    if (::geteuid() != 0 || ::mount("tmpfs", mount_.c_str(), "tmpfs", 0, "size=256k") != 0) {
      GTEST_SKIP() << "mounting a small tmpfs needs root (" << std::strerror(errno) << ")";
    }
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) ::umount2(mount_.c_str(), MNT_DETACH);
  }
  bool Remount(bool readOnly) {
    return ::mount("tmpfs", mount_.c_str(), "tmpfs", MS_REMOUNT | (readOnly ? MS_RDONLY : 0), "size=256k") == 0;
  }
  std::string File(const std::string& name) const { return mount_ + "/" + name; }

  // A small file written and closed, that every failure afterwards must leave intact.
  void WriteGood() {
    HvxId id = CreateHvx(File("good"));
    const HvxLong n = NewZVar(id, {"v", REAL4, 1, {100}});
    good_ = Ramp(500, 0.5f);
    ASSERT_EQ(SelectZRecords(id, n, 0, 5, {100}), HVX_OK);
    ASSERT_EQ(PutZHyper(id, n, good_.data()), HVX_OK);
    ASSERT_EQ(CloseHvx(id), HVX_OK);
  }
  void CheckGood() {
    HvxId id = nullptr;
    ASSERT_EQ(OpenHvx(File("good"), &id), HVX_OK);
    std::vector<float> got(500);
    ASSERT_EQ(SelectZRecords(id, 0, 0, 5, {100}), HVX_OK);
    EXPECT_EQ(GetZHyper(id, 0, got.data()), HVX_OK);
    EXPECT_EQ(got, good_);
    EXPECT_EQ(CloseHvx(id), HVX_OK);
  }

  TempDir dir_;
  std::string mount_;
  bool mounted_ = false;
  std::vector<float> good_;
};

TEST_F(SmallDisk, FullDiskFailsWithAStatusAndSparesClosedFiles) {
  WriteGood();
  for (bool singleFile : {true, false}) {
    SCOPED_TRACE(singleFile ? "single-file" : "multi-file");
    HvxId id = CreateHvx(File("big"));
    if (singleFile) {
      ASSERT_EQ(SetFormat(id, SINGLE_FILE), HVX_OK);
    }
    const HvxLong n = NewZVar(id, {"v", REAL4, 1, {4000}});
    HvxStatus s = HVX_OK;
    int written = 0;
    for (HvxLong r = 0; r < 100 && s == HVX_OK; ++r, ++written) {
      const std::vector<float> values = Ramp(4000, static_cast<float>(r));
      ASSERT_EQ(SelectZRecords(id, n, r, 1, {4000}), HVX_OK);
      s = PutZHyper(id, n, values.data());
    }
    EXPECT_EQ(s, VAR_WRITE_ERROR) << "after " << written << " records";
    HvxStatus closed = CloseHvx(id);
    if (closed == VAR_CLOSE_ERROR) closed = CloseHvx(id);
    EXPECT_TRUE(closed == HVX_OK || closed == HVX_CLOSE_ERROR) << closed;
    EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, OP_END), BAD_HVX_ID);
    for (const auto& e : fs::directory_iterator(mount_)) {
      if (e.path().filename().string().rfind("BIG", 0) == 0) fs::remove(e.path());
    }
    CheckGood();
  }
}

TEST_F(SmallDisk, ReadOnlyFolderRefusesWritesAndKeepsReading) {
  WriteGood();
  ASSERT_TRUE(Remount(true)) << std::strerror(errno);
  HvxId id = nullptr;
  ASSERT_EQ(OpenHvx(File("good"), &id), HVX_OK);
  const float value = 9;
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, 0, OP_PUT, ITEM_ZVAR_DATA, &value, OP_END), NO_WRITE_ACCESS);
  EXPECT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, OP_DELETE, ITEM_HVX, OP_END), NO_DELETE_ACCESS);
  float got = 0;
  EXPECT_EQ(GetZVar(id, 0, ITEM_ZVAR_DATA, &got), HVX_OK);
  EXPECT_EQ(got, 0.5f);
  EXPECT_EQ(CloseHvx(id), HVX_OK);
  HvxId created = nullptr;
  const HvxLong none[] = {0};
  EXPECT_EQ(HvxCall(OP_CREATE, ITEM_HVX, File("new").c_str(), 0, none, &created, OP_END), HVX_CREATE_ERROR);
  ASSERT_TRUE(Remount(false));
  CheckGood();
}

}  // namespace
