// The dataset model: opening and closing, the variable lists and Setup submenus, the
// attribute and value readers, and value formatting.
#include "imaging/dataset.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <cstring>
#include <string>
#include <vector>

#include "app/program_state.h"
#include "imaging/view_settings.h"
#include "support/hvx_builder.h"
#include "support/hvx_calls.h"
#include "support/temp_dir.h"

namespace {

// Every entry and record the helpers encode uses this encoding, which is the one the open test
// expects the dataset to report.
constexpr HvxEncoding ENC = IBMPC_ENCODING;
using Names = std::vector<std::string>;

// The element count is the number of values, so {0.1} is one REAL8 element.
EntryLayout Entry(std::int32_t num, HvxDataType type, std::vector<double> values) {
  return {num, type, static_cast<std::int32_t>(values.size()), EncodeValues(type, ENC, values)};
}
// One CHAR element per character, with no terminator counted.
EntryLayout TextEntry(std::int32_t num, const std::string& text) {
  return {num, CHAR, static_cast<std::int32_t>(text.size()), Bytes(text.begin(), text.end())};
}

VarLayout Var(const char* name, HvxDataType type, std::vector<std::int32_t> dims, bool recVary,
              std::vector<std::int32_t> dimVarys, std::int32_t numElems = 1) {
  VarLayout v;
  v.name = name;
  v.dataType = type;
  v.dimSizes = dims;
  v.recVary = recVary;
  v.dimVarys = dimVarys;
  v.numElems = numElems;
  return v;
}

// Variables that test the record-label rule, a long character variable and two attributes
// of each scope.
FileLayout ListLayout(const std::string& title = "Lists fixture") {
  // Of these variables, only LABEL and TEXT are expected in the record-label list: each has one
  // dimension of size 1 that does not vary, and each varies by record. GRID has two dimensions,
  // SCALAR none, FIXED no record variance and VARYING a varying dimension.
  FileLayout s;
  VarLayout grid = Var("GRID", REAL4, {2, 3}, true, {});
  // Three records of six values each, starting at 0, 6 and 12, so the last record is 2 and GRID's
  // first value in record 1 is 6.
  grid.records = {EncodeRamp(REAL4, ENC, 6, 0), EncodeRamp(REAL4, ENC, 6, 6), EncodeRamp(REAL4, ENC, 6, 12)};
  VarLayout label = Var("LABEL", INT4, {1}, true, {0});
  // Record 1 of LABEL holds -8, which the value-text test reads back.
  label.records = {EncodeValues(INT4, ENC, {7}), EncodeValues(INT4, ENC, {-8}), EncodeValues(INT4, ENC, {9})};
  VarLayout scalar = Var("SCALAR", REAL8, {}, true, {});  // no dimension: never a record label
  scalar.records = {EncodeValues(REAL8, ENC, {1.5})};
  VarLayout fixed = Var("FIXED", INT2, {1}, false, {0});  // no record variance
  fixed.records = {EncodeValues(INT2, ENC, {3})};
  VarLayout varying = Var("VARYING", INT2, {2}, true, {-1});  // a varying dimension
  varying.records = {EncodeValues(INT2, ENC, {1, 2})};
  std::string longText(100, 'x');
  // The text is "Hello" followed by 95 'x' characters.
  longText.replace(0, 5, "Hello");
  VarLayout text = Var("TEXT", CHAR, {1}, true, {0}, 100);  // one value of 100 characters
  text.records = {Bytes(longText.begin(), longText.end())};
  s.zVars = {grid, label, scalar, fixed, varying, text};
  // The variable-scoped entries are numbered by variable: SCALEMIN has entries for GRID, LABEL,
  // SCALAR and FIXED but none for VARYING, and UNITS has entries only for GRID and LABEL.
  s.attrs = {{"TITLE", GLOBAL_SCOPE, {TextEntry(0, title)}, {}},
             {"SOURCE", GLOBAL_SCOPE, {TextEntry(0, "Global text"), TextEntry(1, "Second entry")}, {}},
             {"UNITS", VARIABLE_SCOPE, {}, {TextEntry(0, "degC"), TextEntry(1, "year")}},
             {"SCALEMIN",
              VARIABLE_SCOPE,
              {},
              {Entry(0, REAL8, {0.1}), TextEntry(1, "A"), Entry(2, UINT4, {4294967295.0}), Entry(3, INT2, {-5})}},
             {"WHEN", VARIABLE_SCOPE, {}, {Entry(0, EPOCH, {63429523200000.0})}}};
  return s;
}

// data, view and lists are references into the one ProgramState, so the tests see what
// OpenProgramDataset and CloseProgramDataset change; TearDown closes any dataset a test left open.
class DatasetTest : public ::testing::Test {
 protected:
  void TearDown() override {
    if (state.dataset.handleValid) CloseProgramDataset(state);
  }
  HvxStatus OpenDataset(const char* path) { return OpenProgramDataset(state, path); }
  HvxStatus CloseDataset() { return CloseProgramDataset(state); }
  std::string Write(const FileLayout& layout, const std::string& name = "lists") {
    // Only the name without an extension comes back; tests open it both with ".hvx" appended and
    // without.
    return WriteHvxFile(dir.path(), name, layout).name;
  }
  TempDir dir;
  ProgramState state;
  Dataset& data = state.dataset;
  ViewSettings& view = state.view;
  VariableLists& lists = state.lists;
};

TEST_F(DatasetTest, OpenReadsShapeCountsAndFillsEveryList) {
  const std::string name = Write(ListLayout());
  // These non-default settings show that opening a dataset resets them.
  view.useDefaultRange = false;
  view.pseudocolorVariable = 4;
  view.currentRecord = 3;
  ASSERT_EQ(OpenDataset((name + ".hvx").c_str()), HVX_OK);
  const Dataset& d = data;
  EXPECT_TRUE(d.handleValid);
  EXPECT_TRUE(d.ready);
  EXPECT_EQ(d.path, name);
  EXPECT_EQ(d.baseName, "lists");
  EXPECT_EQ(d.title, "Lists fixture");
  EXPECT_EQ(d.majority, ROW_MAJOR);
  EXPECT_EQ(d.encoding, IBMPC_ENCODING);
  // Three records make the last record number 2.
  EXPECT_EQ(d.lastRecord, 2);
  EXPECT_EQ(d.numVariables, 6);
  EXPECT_EQ(d.numAttributes, 5);
  EXPECT_TRUE(view.useDefaultRange);
  EXPECT_EQ(view.pseudocolorVariable, -1);
  EXPECT_EQ(view.currentRecord, 0);

  // Each list starts with "none" and then names the variables in file order.
  const Names all = {"none", "GRID", "LABEL", "SCALAR", "FIXED", "VARYING", "TEXT"};
  const VariableLists& l = lists;
  EXPECT_EQ(l.pseudocolor, all);
  EXPECT_EQ(l.latitude, all);
  EXPECT_EQ(l.longitude, all);
  EXPECT_EQ(l.infoVariable, all);
  EXPECT_EQ(l.variableChoice, all);
  EXPECT_EQ(l.recordLabel, (Names{"none", "LABEL", "TEXT"}));
  EXPECT_EQ(l.attributes, (Names{"none", "TITLE", "SOURCE", "UNITS", "SCALEMIN", "WHEN"}));
  ASSERT_EQ(l.pseudocolorMenu.size(), 7u);  // well below the menu limit: no "More..."
  // Menu commands are a per-menu base plus the item's place: 2000 for pseudocolor, 2100 for
  // latitude and 2200 for longitude, so TEXT at place 6 of the latitude menu is 2106.
  EXPECT_EQ(l.pseudocolorMenu[0], (VariableMenuItem{2000, "none"}));
  EXPECT_EQ(l.pseudocolorMenu[1], (VariableMenuItem{2001, "GRID"}));
  EXPECT_EQ(l.latitudeMenu[6], (VariableMenuItem{2106, "TEXT"}));
  EXPECT_EQ(l.longitudeMenu[3], (VariableMenuItem{2203, "SCALAR"}));

  EXPECT_EQ(CloseDataset(), HVX_OK);
  EXPECT_FALSE(data.handleValid);
  EXPECT_FALSE(data.ready);
  EXPECT_EQ(data.lastRecord, 0);
  // Closing leaves each list with only "none".
  for (const Names* list : {&l.pseudocolor, &l.recordLabel, &l.attributes, &l.variableChoice})
    EXPECT_EQ(*list, Names{"none"});
}

TEST_F(DatasetTest, MenusStopAtTheLimitAndEndWithMore) {
  const std::string name = Write(ListLayout());
  struct Case {
    int screenLines;
    std::size_t items;  // "none" and the variable items
    bool more;
  };
  // Limit 7 (> 6 variables): no "More..."; limit 6 (= 6 variables): all of them and "More...";
  // limit 2: the first two and "More...".
  for (const Case c : {Case{11, 7, false}, Case{10, 7, true}, Case{6, 3, true}}) {
    // The lists are replaced with defaults for each case, so only the screen line count differs
    // between cases; in these cases the limit is four below it.
    lists = VariableLists{};
    lists.screenLineCount = c.screenLines;
    ASSERT_EQ(OpenDataset(name.c_str()), HVX_OK);
    for (const auto* menu : {&lists.pseudocolorMenu, &lists.latitudeMenu, &lists.longitudeMenu}) {
      // The "More..." item comes on top of the counted items.
      ASSERT_EQ(menu->size(), c.items + (c.more ? 1 : 0)) << c.screenLines;
      if (c.more) {
        EXPECT_EQ(menu->back().text, "More...");
      }
    }
    if (c.more) {
      // The "More..." commands are 3000, 3001 and 3002, one for each menu.
      EXPECT_EQ(lists.pseudocolorMenu.back().command, 3000);
      EXPECT_EQ(lists.latitudeMenu.back().command, 3001);
      EXPECT_EQ(lists.longitudeMenu.back().command, 3002);
    }
    CloseDataset();
    // The main frame resets the menus; BuildVariableLists only appends.
    ResetVariableMenus(lists);
    // ResetVariableMenus leaves a single item in each menu.
    EXPECT_EQ(lists.pseudocolorMenu.size(), 1u);
  }
}

TEST_F(DatasetTest, PathsLoseTheirNamesExtensionAndLongPathsAreRefused) {
  const std::string name = Write(ListLayout());
  // A dot in a folder name is part of the path: the file opens by its extensionless name.
  const std::filesystem::path dotted = dir.path() + "/run.v2";
  std::filesystem::create_directory(dotted);
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), dotted / entry.path().filename());
  ASSERT_EQ(OpenDataset((dotted.string() + "/lists").c_str()), HVX_OK);
  EXPECT_EQ(data.path, dotted.string() + "/lists");
  EXPECT_EQ(data.baseName, "lists");
  CloseDataset();

  // Backslashes and slashes both end the folder part; the base name is cut again at its dot.
  OpenDataset("C:\\data\\my.file.hvx");
  EXPECT_EQ(data.path, "C:\\data\\my.file");
  EXPECT_EQ(data.baseName, "my");
  // Reopening a real file shows that the base name is set again on each open.
  ASSERT_EQ(OpenDataset((name + ".hvx").c_str()), HVX_OK);
  EXPECT_EQ(data.baseName, "lists");
  CloseDataset();

  // The path is 260 characters long, and the data stays unopened after it is refused.
  const std::string tooLong = "/" + std::string(255, 'a') + ".hvx";
  EXPECT_EQ(OpenDataset(tooLong.c_str()), BAD_HVX_NAME);
  EXPECT_FALSE(data.handleValid);
  EXPECT_FALSE(data.ready);
}

TEST_F(DatasetTest, TitleIsCutTo255CharactersAndMayBeMissing) {
  // 300 characters are read back as the first 255.
  const std::string longTitle(300, 'T');
  ASSERT_EQ(OpenDataset(Write(ListLayout(longTitle), "long").c_str()), HVX_OK);
  EXPECT_EQ(data.title, std::string(255, 'T'));
  CloseDataset();

  FileLayout untitled = ListLayout();
  // Erasing the first attribute removes TITLE, so the title comes back empty.
  untitled.attrs.erase(untitled.attrs.begin());
  ASSERT_EQ(OpenDataset(Write(untitled, "untitled").c_str()), HVX_OK);
  EXPECT_EQ(data.title, "");
  CloseDataset();

  // A TITLE entry that is not text must not overrun the title buffer.
  FileLayout numeric = ListLayout();
  // Eight REAL8 elements; the check only requires the title to be no longer than the entry's
  // element count.
  numeric.attrs[0].grEntries = {Entry(0, REAL8, {1, 2, 3, 4, 5, 6, 7, 8})};
  ASSERT_EQ(OpenDataset(Write(numeric, "numeric").c_str()), HVX_OK);
  EXPECT_LE(data.title.size(), 8u);
}

TEST_F(DatasetTest, AttributeReadersPickTheEntryByScope) {
  ASSERT_EQ(OpenDataset(Write(ListLayout()).c_str()), HVX_OK);
  std::string text;
  // A global attribute always gives entry 0, whatever variable is named.
  EXPECT_EQ(ReadAttributeText(data, 1, "SOURCE", text, 255), HVX_OK);
  EXPECT_EQ(text, "Global text");
  EXPECT_EQ(ReadAttributeText(data, 1, "UNITS", text, 255), HVX_OK);
  EXPECT_EQ(text, "year");
  EXPECT_EQ(ReadAttributeText(data, 0, "UNITS", text, 3), HVX_OK);
  EXPECT_EQ(text, "deg");
  EXPECT_EQ(ReadAttributeText(data, 0, "WHEN", text, 255), HVX_OK);
  EXPECT_EQ(text, "2010 01/01 00:00:00");
  EXPECT_EQ(ReadAttributeText(data, 0, "NOSUCH", text, 255), NO_SUCH_ATTR);
  EXPECT_EQ(ReadAttributeText(data, 4, "UNITS", text, 255), NO_SUCH_ENTRY);

  struct Case {
    const char* variable;
    HvxStatus status;
    float value;
  };
  // Each variable reads the SCALEMIN entry with its own number, GRID 0 through FIXED 3; 4294967295
  // has no exact float, so it becomes 4294967296.
  const Case cases[] = {
      {"GRID", HVX_OK, 0.1f},             // REAL8 rounded to 32 bits
      {"LABEL", HVX_OK, 65.0f},           // a character entry gives its first character's code
      {"SCALAR", HVX_OK, 4294967296.0f},  // UINT4 through 64 bits, rounded
      {"FIXED", HVX_OK, -5.0f},
      {"VARYING", NO_SUCH_ENTRY, 99.0f},  // not written on failure
      {"NOPE", NO_SUCH_VAR, 99.0f},
  };
  for (const Case& c : cases) {
    // Starting at 99 shows that a failed read leaves the value untouched.
    float value = 99.0f;
    EXPECT_EQ(ReadAttributeReal(data, c.variable, "SCALEMIN", value), c.status) << c.variable;
    EXPECT_EQ(value, c.value) << c.variable;
  }
  float value = 99.0f;
  // TITLE's entry 0 is "Lists fixture", whose first character is 'L'.
  EXPECT_EQ(ReadAttributeReal(data, "GRID", "TITLE", value), HVX_OK);  // global: entry 0
  EXPECT_EQ(value, static_cast<float>('L'));
}

TEST_F(DatasetTest, VariableValueTextAtTheCurrentRecord) {
  ASSERT_EQ(OpenDataset(Write(ListLayout()).c_str()), HVX_OK);
  std::string text;
  view.currentRecord = 1;
  EXPECT_EQ(ReadVariableValueText(data, "LABEL", view.currentRecord, text, 256), HVX_OK);
  EXPECT_EQ(text, "-8");
  EXPECT_EQ(ReadVariableValueText(data, "GRID", view.currentRecord, text, 256), HVX_OK);
  EXPECT_EQ(text, "6.000000");
  // A character value longer than the old 48-byte buffer: one element, its first character.
  view.currentRecord = 0;
  EXPECT_EQ(ReadVariableValueText(data, "TEXT", view.currentRecord, text, 256), HVX_OK);
  EXPECT_EQ(text, "H");
  EXPECT_EQ(ReadVariableValueText(data, "NOPE", view.currentRecord, text, 256), NO_SUCH_VAR);
  // Past the last record the pad value is formatted; the result is the formatter's.
  view.currentRecord = 10;
  EXPECT_EQ(ReadVariableValueText(data, "LABEL", view.currentRecord, text, 256), HVX_OK);
  EXPECT_FALSE(text.empty());
}

TEST(FormatValue, EveryTypeAndTheEpochBreakdown) {
  struct Case {
    HvxDataType type;
    std::vector<std::uint8_t> bytes;
    const char* text;
  };
  // The vector holds the host bytes of v, so each case decodes as the same type on the host that
  // encoded it.
  auto le = [](auto v) {
    std::vector<std::uint8_t> b(sizeof v);
    std::memcpy(b.data(), &v, sizeof v);
    return b;
  };
  // The EPOCH values are milliseconds: 63429523200000 is the WHEN entry's start of 2010, adding
  // 86399999 reaches the last second of that day, and the negative case is that start plus 61000
  // ms.
  const Case cases[] = {
      {INT1, {0xFF}, "-1"},
      {BYTE, {0x80}, "-128"},
      {UINT1, {0xFF}, "255"},
      {INT2, le(std::int16_t{-300}), "-300"},
      {UINT2, le(std::uint16_t{65535}), "65535"},
      {INT4, le(std::int32_t{-70000}), "-70000"},
      {UINT4, le(std::uint32_t{4294967295u}), "4294967295"},
      {REAL4, le(1.5f), "1.500000"},
      {FLOAT, le(-0.25f), "-0.250000"},
      {REAL8, le(2.0 / 3.0), "0.666667"},
      {DOUBLE, le(1e10), "10000000000.000000"},
      {EPOCH, le(0.0), "   0 01/01 00:00:00"},
      {EPOCH, le(-63429523261000.0), "2010 01/01 00:01:01"},  // the sign is dropped
      {EPOCH, le(63429523200000.0 + 86399999.0), "2010 01/01 23:59:59"},
      {EPOCH, le(1e300), "9999 12/31 23:59:59"},  // clamped
      {EPOCH, le(62992771200000.0), "1996 02/29 00:00:00"},
      {CHAR, {'a', 'b', 'c'}, "abc"},
      {UCHAR, {'x', 'y'}, "xy"},
  };
  for (const Case& c : cases) {
    std::string out;
    // Each case is formatted with a limit of 32 characters.
    EXPECT_EQ(FormatValue(c.type, c.bytes.data(), static_cast<HvxLong>(c.bytes.size()), out, 32), HVX_OK);
    EXPECT_EQ(out, c.text) << c.type;
  }
  std::string out;
  const std::uint8_t chars[] = {'a', 'b', 'c', 'd'};
  // A limit of 2 cuts "abcd" to "ab".
  EXPECT_EQ(FormatValue(CHAR, chars, 4, out, 2), HVX_OK);
  EXPECT_EQ(out, "ab");
  // An unknown type gives BAD_DATA_TYPE along with a message that names it.
  EXPECT_EQ(FormatValue(99, chars, 1, out, 32), BAD_DATA_TYPE);
  EXPECT_EQ(out, "Bad HVX Type 99");
}

TEST_F(DatasetTest, CoadsListsAndLabels) {
  const std::string file = SharedDataDir() + "/coads.hvx";
  ASSERT_EQ(OpenDataset(file.c_str()), HVX_OK);
  EXPECT_EQ(data.baseName, "coads");
  // COADS has 12 records, numbered 0 to 11, and MONTH in the last of them reads "12".
  EXPECT_EQ(data.lastRecord, 11);
  EXPECT_EQ(lists.pseudocolor, (Names{"none", "SST", "AIRT", "SLP", "LAT", "LON", "MONTH"}));
  EXPECT_EQ(lists.recordLabel, (Names{"none", "MONTH"}));
  std::string text;
  view.currentRecord = 11;
  EXPECT_EQ(ReadVariableValueText(data, "MONTH", view.currentRecord, text, 256), HVX_OK);
  EXPECT_EQ(text, "12");
  float min = 0;
  // Only the status is checked; the VALIDMIN value itself is not compared.
  EXPECT_EQ(ReadAttributeReal(data, "SST", "VALIDMIN", min), HVX_OK);
  EXPECT_EQ(ReadAttributeText(data, 0, "FIELDNAM", text, 255), HVX_OK);
  EXPECT_EQ(text, "Sea surface temperature");
  CloseDataset();
}

}  // namespace
