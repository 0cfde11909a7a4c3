// The Run command's image request: refusals, scale range, as-is pixels of every layout, the
// title and annotation, the Globe seam, and as-is images of the real data files.
#include "imaging/image_request.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/program_reporter.h"
#include "app/program_state.h"
#include "imaging/as_is_colors.h"
#include "imaging/dataset.h"
#include "imaging/view_settings.h"
#include "report/recording_prompt.h"
#include "support/hvx_builder.h"
#include "support/hvx_calls.h"
#include "support/temp_dir.h"

namespace {

constexpr HvxEncoding ENC = IBMPC_ENCODING;

EntryLayout Real4Entry(std::int32_t num, double v) { return {num, REAL4, 1, EncodeValues(REAL4, ENC, {v})}; }
EntryLayout Int2Entry(std::int32_t num, double v) { return {num, INT2, 1, EncodeValues(INT2, ENC, {v})}; }
EntryLayout TextEntry(std::int32_t num, const std::string& text) {
  return {num, CHAR, static_cast<std::int32_t>(text.size()), Bytes(text.begin(), text.end())};
}

// Values of a rows x columns grid given in row order, laid out in column order.
std::vector<double> ColumnOrder(const std::vector<double>& v, int rows, int columns) {
  std::vector<double> out;
  for (int c = 0; c < columns; ++c)
    for (int r = 0; r < rows; ++r) out.push_back(v[static_cast<std::size_t>(r * columns + c)]);
  return out;
}

// Grid T (3 x 5 REAL4, two records) with its hand-computed pixels for the range 0 ... 10 and
// N = 236: k = trunc(236 v / 10), held to 0 ... 235; pixel = k + 10.
const std::vector<double> T0 = {-3, 0, 0.5, 1, 4.99, 5, 9.99, 10, 11, 1e31, -1e31, 2.5, 7.5, 0.04, 0.05};
const std::vector<std::uint8_t> T0_PIXELS = {10, 10, 21, 33, 127, 128, 245, 245, 245, 245, 10, 69, 187, 10, 11};
const std::vector<double> T1 = {5, 5, 5, 5, 5, 0, 0, 0, 0, 0, 10, 10, 10, 10, 10};
const std::vector<std::uint8_t> T1_PIXELS = {128, 128, 128, 128, 128, 10, 10, 10, 10, 10, 245, 245, 245, 245, 245};

enum Var : HvxLong { T, V, NOMIN, NOMAX, INV, FLAT, ONED, CUBE, LABEL, VAR_COUNT };

// A file of zVariables exercising every path of the request.
FileLayout RequestLayout(bool rowMajor, bool withTitle = true) {
  FileLayout s;
  s.rowMajor = rowMajor;
  auto grid = [&](const char* name, HvxDataType type, std::vector<std::int32_t> dims,
                  std::vector<std::vector<double>> records) {
    VarLayout v;
    v.name = name;
    v.dataType = type;
    v.dimSizes = dims;
    for (auto& r : records) {
      if (!rowMajor && dims.size() == 2) r = ColumnOrder(r, dims[0], dims[1]);
      v.records.push_back(EncodeValues(type, ENC, r));
    }
    s.zVars.push_back(v);
  };
  grid("T", REAL4, {3, 5}, {T0, T1});
  grid("V", INT2, {2, 3}, {{-100, -50, 0, 50, 100, 101}});
  grid("NOMIN", REAL4, {2, 2}, {{1, 2, 3, 4}});
  grid("NOMAX", REAL4, {2, 2}, {{1, 2, 3, 4}});
  grid("INV", REAL4, {3, 5}, {T0});
  grid("FLAT", REAL4, {1, 4}, {{4, 5, 5.5, 6}});
  grid("ONED", REAL4, {4}, {{1, 2, 3, 4}});
  // CUBE (2 x 3 x 2), stored in the file's majority; value at (i, j, k) = (i * 3 + j) * 2 + k.
  {
    VarLayout v;
    v.name = "CUBE";
    v.dimSizes = {2, 3, 2};
    std::vector<double> values;
    if (rowMajor) {
      for (int i = 0; i < 12; ++i) values.push_back(i);
    } else {
      for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 3; ++j)
          for (int i = 0; i < 2; ++i) values.push_back((i * 3 + j) * 2 + k);
    }
    v.records = {EncodeValues(REAL4, ENC, values)};
    s.zVars.push_back(v);
  }
  {
    VarLayout v;
    v.name = "LABEL";
    v.dataType = INT2;
    v.dimSizes = {1};
    v.dimVarys = {0};
    v.records = {EncodeValues(INT2, ENC, {1990}), EncodeValues(INT2, ENC, {1991})};
    s.zVars.push_back(v);
  }
  AttrLayout scaleMin{"SCALEMIN",
                      VARIABLE_SCOPE,
                      {},
                      {Real4Entry(T, 0), Real4Entry(NOMAX, 0), Real4Entry(INV, 10), Real4Entry(FLAT, 5),
                       Real4Entry(ONED, 0), Real4Entry(CUBE, 0)}};
  AttrLayout scaleMax{
      "SCALEMAX",
      VARIABLE_SCOPE,
      {},
      {Real4Entry(T, 10), Real4Entry(INV, 0), Real4Entry(FLAT, 5), Real4Entry(ONED, 1), Real4Entry(CUBE, 10)}};
  AttrLayout validMin{"VALIDMIN", VARIABLE_SCOPE, {}, {Int2Entry(V, -100)}};
  AttrLayout validMax{"VALIDMAX", VARIABLE_SCOPE, {}, {Int2Entry(V, 100)}};
  AttrLayout fieldName{"FIELDNAM", VARIABLE_SCOPE, {}, {TextEntry(T, "Temperature of the grid")}};
  AttrLayout fillValue{"FILLVAL", VARIABLE_SCOPE, {}, {Real4Entry(T, 1e31)}};
  s.attrs = {scaleMin, scaleMax, validMin, validMax, fieldName, fillValue};
  if (withTitle) s.attrs.push_back({"TITLE", GLOBAL_SCOPE, {TextEntry(0, "Request fixture")}, {}});
  return s;
}

// One Run command as a test gives it: the colour count, the host and the Globe hooks, and the
// image it made.
struct TestRun {
  int dataColorCount = 236;
  ImageWindowHost* host = nullptr;
  GlobeRenderHooks globe{DrawDocumentOverlays, RenderDocumentGlobe};
  std::shared_ptr<ImageDocument> document;
};

class ImageRequestTest : public ::testing::Test {
 protected:
  // These tests pin the bare pixels, fill values painted as data; a test that shows missing
  // values as missing turns masking on itself.
  void SetUp() override { options.maskFill = false; }
  void TearDown() override {
    if (data.handleValid) CloseDataset();
  }

  void Open(const FileLayout& layout, const char* name = "req") {
    const BuiltFile built = WriteHvxFile(dir.path(), name, layout);
    ASSERT_EQ(OpenDataset((built.name + ".hvx").c_str()), HVX_OK);
  }
  HvxStatus OpenDataset(const char* path) { return OpenProgramDataset(state, path); }
  HvxStatus CloseDataset() { return CloseProgramDataset(state); }

  // Runs the request for variable v with the current settings.
  bool Run(HvxLong v, TestRun& run) {
    view.pseudocolorVariable = v;
    prompt.Clear();
    log.Clear();
    return RunCurrent(run);
  }

  // The Run command as the program gives it, with the test's colour count, host and hooks.
  bool RunCurrent(TestRun& run) {
    ImageRequest request = MakeImageRequest(state);
    request.dataColorCount = run.dataColorCount;
    ImageServices services{reporter, run.host, nullptr, run.globe};
    ImageOutcome outcome = CreateImage(request, services);
    view.scaleMin = outcome.scaleMin;
    view.scaleMax = outcome.scaleMax;
    for (const Refusal& refusal : outcome.refusals) ShowRefusal(reporter, refusal);
    run.document = outcome.document;
    return run.document != nullptr;
  }

  std::vector<std::uint8_t> Pixels(const ImageDocument& d) {
    std::vector<std::uint8_t> out;
    for (int y = 0; y < d.bitmap.Height(); ++y)
      for (int x = 0; x < d.bitmap.Width(); ++x) out.push_back(d.bitmap.At(x, y));
    return out;
  }

  std::vector<std::string> MessageTexts() {
    std::vector<std::string> out;
    for (const PromptRecord& r : prompt.Messages()) out.push_back(r.caption + "|" + r.text);
    return out;
  }

  TempDir dir;
  RecordingPrompt prompt;
  ProgramState state;
  ProgramReporter reporter{prompt, state.log};
  StatusLog& log = state.log;
  Dataset& data = state.dataset;
  ViewSettings& view = state.view;
  ProgramOptions& options = state.options;
  VariableLists& lists = state.lists;
};

TEST_F(ImageRequestTest, AsIsPixelsFollowTheRangeInEitherMajorityAndRecord) {
  for (bool rowMajor : {true, false}) {
    Open(RequestLayout(rowMajor), rowMajor ? "rows" : "cols");
    for (int record : {0, 1}) {
      view.currentRecord = record;
      TestRun request;
      request.dataColorCount = 236;
      ASSERT_TRUE(Run(T, request)) << rowMajor;
      const ImageDocument& d = *request.document;
      EXPECT_EQ(d.bitmap.Width(), 5);
      EXPECT_EQ(d.bitmap.Height(), 3);
      EXPECT_EQ(d.bitmap.RowLength(), 6);  // odd rows padded to an even length with 0
      for (int y = 0; y < 3; ++y) EXPECT_EQ(d.bitmap.Row(y)[5], 0);
      EXPECT_EQ(Pixels(d), record == 0 ? T0_PIXELS : T1_PIXELS) << rowMajor << record;
      EXPECT_FALSE(d.overlaysAllowed);
      EXPECT_EQ(d.settings.scaleMin, 0.0f);
      EXPECT_EQ(d.settings.scaleMax, 10.0f);
      EXPECT_TRUE(prompt.Messages().empty());
    }
    CloseDataset();
  }
}

// Missing data shown as missing: exactly the cell holding the FILLVAL (1e31) takes the static
// missing colour; the option off leaves the pixels the values scale to.
TEST_F(ImageRequestTest, MaskedFillValuesShowAsMissingInAsIsImages) {
  Open(RequestLayout(true));
  options.maskFill = true;
  TestRun run;
  ASSERT_TRUE(Run(T, run));
  std::vector<std::uint8_t> expected = T0_PIXELS;
  expected[9] = DEVICE_INDEX_MISSING;
  EXPECT_EQ(Pixels(*run.document), expected);
  options.maskFill = false;
  TestRun plain;
  ASSERT_TRUE(Run(T, plain));
  EXPECT_EQ(Pixels(*plain.document), T0_PIXELS);
}

TEST_F(ImageRequestTest, IntegerTypeUsesValidRangeWhenScaleRangeIsMissing) {
  Open(RequestLayout(true));
  TestRun request;
  request.dataColorCount = 236;
  ASSERT_TRUE(Run(V, request));
  EXPECT_EQ(Pixels(*request.document), (std::vector<std::uint8_t>{10, 69, 128, 187, 245, 245}));
  EXPECT_EQ(view.scaleMin, -100.0f);
  EXPECT_EQ(view.scaleMax, 100.0f);
}

TEST_F(ImageRequestTest, UserRangeIsUsedAsTypedAndColourCountScales) {
  Open(RequestLayout(true));
  view.useDefaultRange = false;
  view.scaleMin = 0;
  view.scaleMax = 200;
  TestRun request;
  request.dataColorCount = 16;  // a 16-colour palette: k = trunc(16 (v + 0) / 200)
  ASSERT_TRUE(Run(V, request));
  EXPECT_EQ(Pixels(*request.document), (std::vector<std::uint8_t>{10, 10, 10, 14, 18, 18}));
}

TEST_F(ImageRequestTest, InvertedRangeWarnsExchangesAndGivesTheCorrectedImage) {
  Open(RequestLayout(true));
  TestRun request;
  request.dataColorCount = 236;
  ASSERT_TRUE(Run(INV, request));
  EXPECT_EQ(MessageTexts(),
            (std::vector<std::string>{"ZEPH Warning|Warning: HVX minimum attribute value for INV is greater "
                                      "than its maximum value"}));
  EXPECT_EQ(view.scaleMin, 0.0f);
  EXPECT_EQ(view.scaleMax, 10.0f);
  EXPECT_EQ(Pixels(*request.document), T0_PIXELS);
}

TEST_F(ImageRequestTest, EqualMinimumAndMaximumLogAndScaleByOne) {
  Open(RequestLayout(true));
  TestRun request;
  request.dataColorCount = 236;
  ASSERT_TRUE(Run(FLAT, request));
  EXPECT_NE(log.Text().find("fMax and fMin are the same - please check HVX\r\n"), std::string::npos);
  EXPECT_EQ(Pixels(*request.document), (std::vector<std::uint8_t>{10, 10, 128, 245}));
}

TEST_F(ImageRequestTest, ThreeDimensionalVariableAsksAndShowsIndexZeroOfTheThird) {
  for (bool rowMajor : {true, false}) {
    Open(RequestLayout(rowMajor), rowMajor ? "rows" : "cols");
    TestRun cancelled;
    view.pseudocolorVariable = CUBE;
    prompt.Clear();
    prompt.QueueAnswer(ANSWER_CANCEL);
    EXPECT_FALSE(RunCurrent(cancelled));
    ASSERT_EQ(prompt.Messages().size(), 1u);  // the question only, no error afterwards
    const PromptRecord question = prompt.Messages()[0];
    EXPECT_EQ(question.caption, "ZEPH Warning");
    EXPECT_EQ(question.buttons, PromptButtons::OkCancel);
    EXPECT_EQ(question.text,
              "Only 2 dimensional HVXs are supported with this version of ZEPH\n\nOnly the first "
              "two dimensions of this 3 dimensional HVX will be displayed.  Other dimensions are "
              "ignored.");
    EXPECT_TRUE(log.Text().empty());  // the question is not logged
    EXPECT_FALSE(cancelled.document);

    TestRun accepted;
    accepted.dataColorCount = 236;
    prompt.Clear();
    prompt.QueueAnswer(ANSWER_OK);
    ASSERT_TRUE(RunCurrent(accepted)) << rowMajor;
    // Values 0, 2, 4, 6, 8, 10 over 0 ... 10.
    EXPECT_EQ(Pixels(*accepted.document), (std::vector<std::uint8_t>{10, 57, 104, 151, 198, 245})) << rowMajor;
    CloseDataset();
  }
}

TEST_F(ImageRequestTest, RefusalsShowTheirTexts) {
  Open(RequestLayout(true));
  struct Case {
    HvxLong variable;
    std::int16_t style;
    HvxLong latitude;
    HvxLong longitude;
    std::string message;
  };
  const Case cases[] = {
      {-1, 0, -1, -1,
       "ZEPH Error|Invalid HVX variable for pseudocolor.\nPlease choose one from the Play Panel or "
       "Setup Menu"},
      {99, 0, -1, -1,
       "ZEPH Error|Invalid HVX variable for pseudocolor.\nPlease choose one from the Play Panel or "
       "Setup Menu"},
      {NOMIN, 0, -1, -1, "ZEPH Error|Can not find attributes SCALEMIN or VALIDMIN for \"NOMIN\""},
      {NOMAX, 0, -1, -1, "ZEPH Error|Can not find attributes SCALEMAX or VALIDMAX for \"NOMAX\""},
      {ONED, 0, -1, -1,
       "ZEPH Error|Pseudocolor variable must be 2-dimensional or greater.\nCurrently cannot handle "
       "1 dimensions"},
      {T, 1, -1, T,
       "ZEPH Error|Invalid lat. or lon. for \"Global Point\" rendering style\nPlease select "
       "variables from the Play Panel or Setup Menu"},
      {T, 4, T, -1,
       "ZEPH Error|Invalid lat. or lon. for \"Global Bilinear\" rendering style\nPlease select "
       "variables from the Play Panel or Setup Menu"},
      {T, 2, ONED, T,
       "ZEPH Error|Latitude variable must be 2-dimensional or greater.\nCurrently cannot handle 1 "
       "dimensions"},
      {T, 3, T, ONED,
       "ZEPH Error|Longitude variable must be 2-dimensional or greater.\nCurrently cannot handle 1 "
       "dimensions"},
  };
  for (const Case& c : cases) {
    view.renderingStyle = c.style;
    view.latitudeVariable = c.latitude;
    view.longitudeVariable = c.longitude;
    TestRun request;
    EXPECT_FALSE(Run(c.variable, request)) << c.message;
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.message});
    EXPECT_FALSE(request.document);
    // Every refusal is logged, as every message box is.
    EXPECT_NE(log.Text().find(c.message.substr(c.message.find('|') + 1)), std::string::npos);
  }
  // The dimension refusals carry the stop icon.
  view.renderingStyle = 0;
  TestRun request;
  Run(ONED, request);
  EXPECT_EQ(prompt.Messages().at(0).icon, PromptIcon::Stop);
}

TEST_F(ImageRequestTest, GridReadErrorIsReportedWithTheLibraryText) {
  // A value file cut short makes the read fail.
  FileLayout layout = RequestLayout(true);
  layout.singleFile = false;
  const BuiltFile built = WriteHvxFile(dir.path(), "cut", layout);
  TruncateFile(built.zValueFiles[T], 20);
  ASSERT_EQ(OpenDataset((built.name + ".hvx").c_str()), HVX_OK);
  TestRun request;
  EXPECT_FALSE(Run(T, request));
  ASSERT_EQ(prompt.Messages().size(), 1u);
  EXPECT_EQ(prompt.Messages()[0].caption, "ZEPH Error");
  EXPECT_EQ(prompt.Messages()[0].icon, PromptIcon::Stop);
  EXPECT_NE(log.Text().find("HVX Error: "), std::string::npos);
  EXPECT_EQ(log.Text().find("Image creation failed"), std::string::npos);
}

// A file may declare a grid that no memory holds (its records need not be written): the
// request refuses it as an allocation failure instead of exhausting the machine.
TEST_F(ImageRequestTest, HugeDeclaredGridIsRefusedAsAnAllocationFailure) {
  FileLayout s;
  VarLayout v;
  v.name = "HUGE";
  v.dimSizes = {20000, 20000};
  s.zVars = {v};
  s.attrs = {{"VALIDMIN", VARIABLE_SCOPE, {}, {Real4Entry(0, 0)}},
             {"VALIDMAX", VARIABLE_SCOPE, {}, {Real4Entry(0, 1)}}};
  Open(s, "huge");
  TestRun request;
  EXPECT_FALSE(Run(0, request));
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"ZEPH Error|Error allocating 1600000000 bytes for data. Try to "
                                                     "increase memory limits"});
  EXPECT_FALSE(request.document);
}

TEST_F(ImageRequestTest, TitleAndAnnotationLines) {
  Open(RequestLayout(true));
  view.currentRecord = 1;
  TestRun request;
  ASSERT_TRUE(Run(T, request));
  EXPECT_EQ(request.document->title, "T-2-asis");
  EXPECT_EQ(request.document->annotation,
            "Title: Request fixture\nPseudocolor varible: Temperature of the grid\nRecord number: 2");

  // A record label names the record by its value; a variable without FIELDNAM shows its name.
  view.recordLabelVariable = 0;
  ASSERT_EQ(lists.recordLabel.at(1), "LABEL");
  TestRun labelled;
  ASSERT_TRUE(Run(V, labelled));
  EXPECT_EQ(labelled.document->annotation, "Title: Request fixture\nPseudocolor varible: V\nObservation: 1991");
  CloseDataset();

  Open(RequestLayout(true, false), "untitled");
  TestRun untitled;
  ASSERT_TRUE(Run(T, untitled));
  EXPECT_EQ(untitled.document->annotation.substr(0, 12), "Title: none\n");
  EXPECT_EQ(untitled.document->title, "T-1-asis");
}

TEST_F(ImageRequestTest, MagnificationsShowTheBitmapStretchedByNearestNeighbour) {
  Open(RequestLayout(true));
  struct Case {
    std::int16_t code;
    int width;
    int height;
  };
  for (const Case c : {Case{0, 2, 1}, Case{1, 5, 3}, Case{2, 10, 6}, Case{3, 15, 9}}) {
    view.magnification = c.code;
    TestRun request;
    request.dataColorCount = 236;
    ASSERT_TRUE(Run(T, request));
    const ImageDocument& d = *request.document;
    EXPECT_EQ(d.magnification, c.code);
    EXPECT_EQ(d.bitmap.Width(), 5);  // the bitmap keeps the grid's size
    const Raster8 shown = ComposeDisplayedImage(d);
    ASSERT_EQ(shown.Width(), c.width);
    ASSERT_EQ(shown.Height(), c.height);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        EXPECT_EQ(shown.At(x, y), T0_PIXELS[static_cast<std::size_t>((y * 3 / c.height) * 5 + x * 5 / c.width)])
            << c.code << " " << x << "," << y;
  }
}

// Grids larger than one 64 KB request: row by row in a row-major file, value by value in a
// column-major one; both come out in row order.
TEST_F(ImageRequestTest, LargeGridsAreReadInPiecesInRowOrder) {
  // 4.4 MB of REAL4: a row-major grid is read and coloured in two bands of rows, shared
  // between threads; a column-major one is read in strips of whole columns.
  constexpr int ROWS = 1100, COLUMNS = 1000;
  std::vector<double> values;
  for (int i = 0; i < ROWS * COLUMNS; ++i) values.push_back(i);
  for (bool rowMajor : {true, false}) {
    FileLayout s;
    s.rowMajor = rowMajor;
    VarLayout v;
    v.name = "BIG";
    v.dimSizes = {ROWS, COLUMNS};
    v.records = {EncodeValues(REAL4, ENC, rowMajor ? values : ColumnOrder(values, ROWS, COLUMNS))};
    s.zVars = {v};
    s.attrs = {{"VALIDMIN", VARIABLE_SCOPE, {}, {Real4Entry(0, 0)}},
               {"VALIDMAX", VARIABLE_SCOPE, {}, {Real4Entry(0, ROWS * COLUMNS)}}};
    Open(s, rowMajor ? "bigrows" : "bigcols");
    TestRun request;
    request.dataColorCount = 236;
    ASSERT_TRUE(Run(0, request));
    const ImageDocument& d = *request.document;
    ASSERT_EQ(d.bitmap.Width(), COLUMNS);
    ASSERT_EQ(d.bitmap.Height(), ROWS);
    int wrong = 0;
    for (int y = 0; y < ROWS; ++y)
      for (int x = 0; x < COLUMNS; ++x) {
        // k = trunc(236 v / cells) for v = y * COLUMNS + x.
        const int expected = static_cast<int>(236LL * (y * COLUMNS + x) / (ROWS * COLUMNS)) + 10;
        wrong += d.bitmap.At(x, y) != expected;
      }
    EXPECT_EQ(wrong, 0) << rowMajor;
    CloseDataset();
  }
}

// A fake renderer through the Globe seam, and a host that records what it is asked.
struct RecordingHost : ImageWindowHost {
  bool ShowImage(const std::shared_ptr<ImageDocument>& d) override {
    calls.push_back("show " + d->title);
    return true;
  }
  void UpdateImage(const std::shared_ptr<ImageDocument>&) override { calls.push_back("update"); }
  void DestroyImage(const std::shared_ptr<ImageDocument>&) override { calls.push_back("destroy"); }
  std::vector<std::string> calls;
};

HvxStatus g_renderResult = HVX_OK;
std::vector<std::string> g_renderCalls;
void FakeOverlays(ImageJob&, ImageDocument& d) {
  g_renderCalls.push_back("overlays " + std::to_string(d.overlayFlags));
}
HvxStatus FakeRender(ImageJob&, ImageDocument& d) {
  g_renderCalls.push_back("render " + std::to_string(d.bitmap.Width()) + "x" + std::to_string(d.bitmap.Height()) +
                          " mode " + std::to_string(d.resamplingMode));
  return g_renderResult;
}

TEST_F(ImageRequestTest, GlobeStylesGoThroughTheRendererSeam) {
  Open(RequestLayout(true));
  view.latitudeVariable = T;
  view.longitudeVariable = T;
  view.renderingStyle = STYLE_GLOBE_WARP;
  view.magnification = 0;
  view.mapWidth = 341;
  view.mapHeight = 341;
  view.projectionType = PROJECTION_MOLLWEIDE;
  options.overlays = OVERLAY_COASTLINES;

  {  // Without a renderer no image is made.
    TestRun request;
    request.globe = {};
    EXPECT_FALSE(Run(T, request));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"ZEPH Error|Image creation failed for HVX variable T"});
  }
  RecordingHost host;
  TestRun request;
  request.host = &host;
  request.globe = {FakeOverlays, FakeRender};
  g_renderCalls.clear();
  g_renderResult = HVX_OK;
  ASSERT_TRUE(Run(T, request));
  EXPECT_EQ(host.calls, (std::vector<std::string>{"show T-1-MLLW", "update"}));
  EXPECT_EQ(g_renderCalls, (std::vector<std::string>{"overlays 1", "render 170x170 mode 1"}));
  EXPECT_EQ(request.document->magnification, 1);
  EXPECT_TRUE(request.document->overlaysAllowed);

  host.calls.clear();
  g_renderCalls.clear();
  g_renderResult = VAR_READ_ERROR;
  TestRun failing;
  failing.host = &host;
  failing.globe = {FakeOverlays, FakeRender};
  EXPECT_FALSE(Run(T, failing));
  EXPECT_EQ(host.calls, (std::vector<std::string>{"show T-1-MLLW", "destroy"}));
  ASSERT_EQ(prompt.Messages().size(), 2u);
  EXPECT_EQ(prompt.Messages()[0].text.rfind("VAR_READ_ERROR", 0), 0u);
  EXPECT_EQ(prompt.Messages()[1].text, "Image creation failed for HVX variable T");
  EXPECT_FALSE(failing.document);
}

// The Globe glue reads latitude, longitude and values of the same cells in either majority:
// a 21 x 21 grid around (0, 0), one degree apart, drawn as points on an orthographic map
// centred there.
TEST_F(ImageRequestTest, GlobeRenderReadsTheThreeGridsOfTheSameCells) {
  constexpr int SIZE = 21;
  std::vector<double> lat, lon, value;
  for (int r = 0; r < SIZE; ++r)
    for (int c = 0; c < SIZE; ++c) {
      lat.push_back(r - 10);
      lon.push_back(c - 10);
      value.push_back(r * SIZE + c);
    }
  std::vector<Raster8> maps;
  for (bool rowMajor : {true, false}) {
    FileLayout s;
    s.rowMajor = rowMajor;
    int n = 0;
    for (const auto* grid : {&value, &lat, &lon}) {
      VarLayout v;
      v.name = n == 0 ? "VALUE" : n == 1 ? "LAT" : "LON";
      v.dimSizes = {SIZE, SIZE};
      v.recVary = n == 0;
      v.records = {EncodeValues(REAL4, ENC, rowMajor ? *grid : ColumnOrder(*grid, SIZE, SIZE))};
      s.zVars.push_back(v);
      ++n;
    }
    s.attrs = {{"SCALEMIN", VARIABLE_SCOPE, {}, {Real4Entry(0, 0)}},
               {"SCALEMAX", VARIABLE_SCOPE, {}, {Real4Entry(0, SIZE * SIZE)}}};
    Open(s, rowMajor ? "globerows" : "globecols");
    view.renderingStyle = STYLE_GLOBE_POINT;
    view.latitudeVariable = 1;
    view.longitudeVariable = 2;
    view.projectionType = PROJECTION_ORTHOGRAPHIC;
    view.centerLatitude = 0;
    view.centerLongitude = 0;
    TestRun request;
    request.dataColorCount = 236;
    ASSERT_TRUE(Run(0, request)) << rowMajor;
    const ImageDocument& d = *request.document;
    ASSERT_EQ(d.bitmap.Width(), 340);
    // Cell (10, 10) at the centre: value 220 of 441, P = 117.73, colour 118.
    EXPECT_EQ(d.bitmap.At(170, 170), 128);
    EXPECT_EQ(d.bitmap.At(0, 0), 255);  // white background
    EXPECT_EQ(d.title, "VALUE-1-ORTH");
    maps.push_back(d.bitmap);
    CloseDataset();
  }
  EXPECT_EQ(maps[0].Bytes(), maps[1].Bytes());
}

// Real data: every pixel of record 1 and of the last record follows from the file's values
// (read one by one) and its scale attributes.
class RealDataImage : public ImageRequestTest, public ::testing::WithParamInterface<const char*> {};

float EntryReal(HvxId id, const char* attribute, HvxLong variable) {
  float value = NAN;
  HvxLong type = 0;
  HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ATTR_NAME, attribute, ITEM_ZENTRY, variable, OP_GET, ITEM_ZENTRY_DATATYPE,
          &type, ITEM_ZENTRY_DATA, &value, OP_END);
  EXPECT_EQ(type, REAL4);
  return value;
}

TEST_P(RealDataImage, PixelsFollowValuesAndAttributes) {
  const std::string file = SharedDataDir() + "/" + GetParam();
  ASSERT_EQ(OpenDataset(file.c_str()), HVX_OK) << file;
  const std::string variable = lists.pseudocolor.at(1);
  const HvxId id = data.handle;
  const float scaleMin = EntryReal(id, "SCALEMIN", 0);
  const float scaleMax = EntryReal(id, "SCALEMAX", 0);
  ASSERT_LT(scaleMin, scaleMax);
  HvxLong dims[HVX_MAX_DIMS] = {};
  ASSERT_EQ(GetZVar(id, 0, ITEM_ZVAR_DIMSIZES, dims), HVX_OK);
  const float fill = EntryReal(id, "FILLVAL", 0);
  for (HvxLong record : {HvxLong{0}, data.lastRecord})
    for (bool mask : {true, false}) {
      view.currentRecord = record;
      options.maskFill = mask;
      TestRun request;
      request.dataColorCount = 236;
      ASSERT_TRUE(Run(0, request)) << record;
      const ImageDocument& d = *request.document;
      ASSERT_EQ(d.bitmap.Height(), dims[0]);
      ASSERT_EQ(d.bitmap.Width(), dims[1]);
      int wrong = 0, landOrIce = 0;
      for (HvxLong r = 0; r < dims[0]; ++r)
        for (HvxLong c = 0; c < dims[1]; ++c) {
          const HvxLong indices[HVX_MAX_DIMS] = {r, c};
          float v = 0;
          ASSERT_EQ(HvxCall(OP_SELECT, ITEM_HVX, id, ITEM_ZVAR, 0, ITEM_ZVAR_RECNUMBER, record, ITEM_ZVAR_DIMINDICES,
                            indices, OP_GET, ITEM_ZVAR_DATA, &v, OP_END),
                    HVX_OK);
          landOrIce += v < -1e30f;
          // Masked, the file's fill value shows as missing; bare, as the lowest colour.
          const std::uint8_t expected =
              mask && v == fill ? DEVICE_INDEX_MISSING : AsIsPixelValue(v, scaleMin, scaleMax - scaleMin, 236);
          wrong += d.bitmap.At(static_cast<int>(c), static_cast<int>(r)) != expected;
        }
      EXPECT_EQ(wrong, 0) << variable << " record " << record << " mask " << mask;
      // Land and ice are stored as -1e31, the fill value (the winds have no missing values).
      if (std::string(GetParam()) != "winds.hvx") {
        EXPECT_GT(landOrIce, 0);
      }
      EXPECT_EQ(d.title, variable + "-" + std::to_string(record + 1) + "-asis");
    }
}

INSTANTIATE_TEST_SUITE_P(SharedData, RealDataImage, ::testing::Values("coads.hvx", "levitus.hvx", "winds.hvx"));

}  // namespace
