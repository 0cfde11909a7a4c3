#include "imaging/image_request.h"

#include <algorithm>
#include <new>

#include "imaging/dataset.h"
#include "imaging/overlays.h"
#include "imaging/projections.h"
#include "imaging/renderer.h"
#include "imaging/value_scaling.h"
#include "palette/model/device_palette.h"
#include "shell/model/format_text.h"
#include "shell/model/program_path.h"
#include "shell/model/prompt.h"
#include "shell/model/reporting.h"
#include "shell/model/status_log.h"
#include "shell/model/string_table.h"
#include "shell/model/view_settings.h"

namespace {

GlobeRenderHooks g_globeHooks{DrawDocumentOverlays, RenderDocumentGlobe};

constexpr std::size_t kNameBuffer = HVX_NAME_MAX + 1;
constexpr std::size_t kAnnotationPieceMax = 80;
// The most cells one grid may have. A file may declare dimensions whose product no memory
// holds (the values need not be stored: unwritten records read as pad values); such a grid is
// refused like a failed allocation instead of exhausting the machine.
constexpr unsigned long long kMaxGridCells = 1ull << 26;  // 256 MB of 32-bit reals

bool IsGlobeStyle(int style) { return style >= STYLE_GLOBE_POINT && style <= STYLE_GLOBE_BILINEAR; }

void ShowAllocationError(unsigned long long bytes, const char* what) {
  ShowMessage(FormatText(StringTableText(TEXT_ALLOCATION_ERROR), static_cast<unsigned long>(bytes),
                         what),
              MSG_ERROR);
}

// Reads the name of variable v, or returns an error status.
HvxStatus VariableName(HvxLong v, std::string& name) {
  char buffer[kNameBuffer] = {};
  const HvxStatus status = HvxCall(OP_SELECT, ITEM_HVX, g_dataset.handle, ITEM_ZVAR, v, OP_GET,
                                   ITEM_ZVAR_NAME, buffer, OP_END);
  buffer[kNameBuffer - 1] = '\0';
  name = buffer;
  return status;
}

// Scale minimum or maximum from the first attribute that exists.
bool ReadRangeEnd(const std::string& name, const char* first, const char* second, float& out) {
  HvxStatus status = ReadAttributeReal(name.c_str(), first, out);
  if (HvxIsError(status)) status = ReadAttributeReal(name.c_str(), second, out);
  return !HvxIsError(status);
}

void AppendPiece(std::string& text, const std::string& piece, bool endsLine) {
  text.append(piece, 0, std::min(piece.size(), kAnnotationPieceMax));
  if (endsLine) text += "\n";
}

}  // namespace

void SetGlobeRenderHooks(const GlobeRenderHooks& hooks) { g_globeHooks = hooks; }
const GlobeRenderHooks& CurrentGlobeRenderHooks() { return g_globeHooks; }

void DrawDocumentOverlays(ImageDocument& document) {
  OverlayWindowState state;
  state.imageWidth = document.bitmap.Width();
  state.imageHeight = document.bitmap.Height();
  state.overlaySwitches = document.overlayFlags;
  state.centerLatitude = document.settings.centerLatitude;
  state.centerLongitude = document.settings.centerLongitude;
  state.scale = document.settings.scale;
  state.projectionType = document.settings.projectionType;
  ProjectionParameters view{g_viewSettings.centerLatitude, g_viewSettings.centerLongitude,
                            g_viewSettings.scale, g_viewSettings.projectionType,
                            g_viewSettings.projectionEdited};
  NeverCancel never;
  OverlayServices services{ProgramFilePath("COASTLINE.BIN"), &never};
  DrawOverlays(state, view, services);
  g_viewSettings.projectionEdited = view.projectionEdited;
  document.overlay = std::move(state.overlayMask);
}

HvxStatus RenderDocumentGlobe(ImageRequest& request, ImageDocument& document) {
  const ViewSettings& vs = g_viewSettings;
  const std::size_t rows = static_cast<std::size_t>(std::max<HvxLong>(g_dataset.dimSizes[0], 0));
  const std::size_t columns = static_cast<std::size_t>(std::max<HvxLong>(g_dataset.dimSizes[1], 0));
  if (static_cast<unsigned long long>(rows) * columns > kMaxGridCells) {
    ShowAllocationError(static_cast<unsigned long long>(rows) * columns * 4, "image data");
    return BAD_MALLOC;
  }
  RenderGrids grids;
  HvxStatus status = AllocateRenderGrids(rows, columns, grids);
  if (status != HVX_OK) return status;

  // One reader context for the three grids, each at the current record.
  GridReader reader;
  const HvxLong zeros[HVX_MAX_DIMS] = {};
  HvxLong ones[HVX_MAX_DIMS];
  std::fill(ones, ones + HVX_MAX_DIMS, 1);
  const std::pair<HvxLong, std::vector<float>*> reads[] = {
      {vs.latitudeVariable, &grids.latitude},
      {vs.longitudeVariable, &grids.longitude},
      {vs.pseudocolorVariable, &grids.values}};
  for (const auto& [variable, grid] : reads) {
    status = ReadGrid(reader, variable, vs.currentRecord, 1, 1, zeros, g_dataset.dimSizes, ones,
                      grid->data(), REAL4);
    if (HvxIsError(status)) return status;
    if (status != HVX_OK) ReportHvxStatus(status, false);
    if (g_dataset.majority == COLUMN_MAJOR &&
        !TransposeGrid(reader, grid->data(), grid->size() * sizeof(float)))
      return BAD_MALLOC;
  }

  GlobeRenderSettings settings;
  settings.scaleMin = vs.scaleMin;
  settings.scaleMax = vs.scaleMax;
  settings.colorCount = request.dataColorCount;
  settings.resamplingMode = document.resamplingMode;
  settings.mapWidth = document.mapWidth;
  settings.mapHeight = document.mapHeight;
  ProjectionParameters projection{vs.centerLatitude, vs.centerLongitude, vs.scale,
                                  vs.projectionType, vs.projectionEdited};
  NeverCancel never;
  status = RenderGlobe(settings, grids, projection, document.bitmap,
                       request.cancel ? *request.cancel : never);
  g_viewSettings.projectionEdited = projection.projectionEdited;
  return status;
}

const char* RenderingStyleName(int style) {
  switch (style) {
    case STYLE_AS_IS: return "As is in file";
    case STYLE_GLOBE_POINT: return "Global Point";
    case STYLE_GLOBE_WARP: return "Global Warp";
    case STYLE_GLOBE_SMOOTHED: return "Global Smooth";
    case STYLE_GLOBE_BILINEAR: return "Global Bilinear";
    default: return "";
  }
}

bool CheckRoleDimensions(ImageRequest& /*request*/, HvxLong variable, const char* role) {
  HvxLong n = 0;
  const HvxStatus status = HvxCall(OP_SELECT, ITEM_HVX, g_dataset.handle, ITEM_ZVAR, variable,
                                   OP_GET, ITEM_ZVAR_NUMDIMS, &n, OP_END);
  if (!HvxIsError(status) && n < 2) {
    ShowMessage(FormatText(StringTableText(TEXT_VARIABLE_DIMENSIONS), role, static_cast<long>(n)),
                MSG_ERROR | MSG_STOP_ICON);
    return false;
  }
  return true;
}

bool ValidateRequest(ImageRequest& request, std::string& name) {
  ViewSettings& vs = g_viewSettings;
  name.clear();
  if (vs.pseudocolorVariable == -1 || HvxIsError(VariableName(vs.pseudocolorVariable, name))) {
    ShowMessage(StringTableText(TEXT_INVALID_PSEUDOCOLOR), MSG_ERROR);
    return false;
  }

  if (vs.useDefaultRange) {
    if (!ReadRangeEnd(name, "SCALEMIN", "VALIDMIN", vs.scaleMin)) {
      ShowMessage(FormatText(StringTableText(TEXT_NO_SCALE_MIN), name.c_str()), MSG_ERROR);
      return false;
    }
    if (!ReadRangeEnd(name, "SCALEMAX", "VALIDMAX", vs.scaleMax)) {
      ShowMessage(FormatText(StringTableText(TEXT_NO_SCALE_MAX), name.c_str()), MSG_ERROR);
      return false;
    }
  }
  if (vs.scaleMin > vs.scaleMax) {
    ShowMessage(FormatText(StringTableText(TEXT_MIN_ABOVE_MAX), name.c_str()), MSG_WARNING);
    std::swap(vs.scaleMin, vs.scaleMax);
  }

  if (IsGlobeStyle(vs.renderingStyle)) {
    if (vs.latitudeVariable == -1 || vs.longitudeVariable == -1) {
      ShowMessage(FormatText(StringTableText(TEXT_INVALID_LAT_LON),
                             RenderingStyleName(vs.renderingStyle)),
                  MSG_ERROR);
      return false;
    }
    if (!CheckRoleDimensions(request, vs.latitudeVariable, "Latitude")) return false;
    if (!CheckRoleDimensions(request, vs.longitudeVariable, "Longitude")) return false;
  }

  // The grid shape becomes the pseudocolour variable's own; the status is not examined.
  HvxCall(OP_SELECT, ITEM_HVX, g_dataset.handle, ITEM_ZVAR, vs.pseudocolorVariable, OP_GET,
          ITEM_ZVAR_NUMDIMS, &g_dataset.numDims, ITEM_ZVAR_DIMSIZES, g_dataset.dimSizes, OP_END);

  if (g_dataset.numDims < 2) {
    ShowMessage(FormatText(StringTableText(TEXT_VARIABLE_DIMENSIONS), "Pseudocolor",
                           static_cast<long>(g_dataset.numDims)),
                MSG_ERROR | MSG_STOP_ICON);
    return false;
  }
  if (g_dataset.numDims > 2) {
    // A question box of its own: not through ShowMessage, not logged.
    PromptMessage box;
    box.caption = "ZEPH Warning";
    box.text = FormatText(StringTableText(TEXT_ONLY_TWO_DIMENSIONS),
                          static_cast<long>(g_dataset.numDims));
    box.buttons = PromptButtons::OkCancel;
    if (CurrentPrompt().Ask(box) != ANSWER_OK) return false;
  }
  return true;
}

std::string FormatImageTitle(const ImageRequest& /*request*/, const std::string& name) {
  const ViewSettings& vs = g_viewSettings;
  const long record = static_cast<long>(vs.currentRecord) + 1;
  if (IsGlobeStyle(vs.renderingStyle)) {
    const char* tag = ProjectionTag(vs.projectionType);
    return FormatText("%s-%ld-%s", name.c_str(), record, tag ? tag : "");
  }
  return FormatText("%s-%ld-asis", name.c_str(), record);
}

void BuildAnnotations(ImageRequest& /*request*/, ImageDocument& document) {
  const ViewSettings& vs = g_viewSettings;
  std::string text;
  text.reserve(340);
  AppendPiece(text, "Title: ", false);
  AppendPiece(text, g_dataset.title.empty() ? std::string("none") : g_dataset.title, true);

  AppendPiece(text, "Pseudocolor varible: ", false);
  std::string field;
  if (HvxIsError(ReadAttributeText(vs.pseudocolorVariable, "FIELDNAM", field, 255)))
    VariableName(vs.pseudocolorVariable, field);
  AppendPiece(text, field, true);

  bool observed = false;
  const std::vector<std::string>& labels = g_variableLists.recordLabel;
  if (vs.recordLabelVariable != -1 && vs.recordLabelVariable >= 0 &&
      static_cast<std::size_t>(vs.recordLabelVariable) + 1 < labels.size()) {
    std::string label = labels[static_cast<std::size_t>(vs.recordLabelVariable) + 1].substr(0, 64);
    std::string value;
    if (ReadVariableValueText(label.c_str(), value, 256) == HVX_OK) {
      AppendPiece(text, "Observation: ", false);
      AppendPiece(text, value, false);
      observed = true;
    }
  }
  if (!observed) {
    AppendPiece(text, "Record number: ", false);
    AppendPiece(text, FormatText("%ld", static_cast<long>(vs.currentRecord) + 1), false);
  }
  document.SetAnnotation(std::move(text));
}

namespace {

// Lays out one as-is image: reads the grid, scales it into pixel rows of even length and makes
// the document. False after the reason was shown, or when the grid read failed.
bool MakeAsIsImage(ImageRequest& request, long long rows, long long columns, bool& reported) {
  const ViewSettings& vs = g_viewSettings;
  const unsigned long long count = static_cast<unsigned long long>(rows * columns);
  if (count <= kMaxGridCells) request.valueBlock.reset(new (std::nothrow) float[count]());
  if (!request.valueBlock) {
    ShowAllocationError(count * 4, "data");
    reported = true;
    return false;
  }
  GridReader reader;
  const HvxLong zeros[HVX_MAX_DIMS] = {};
  HvxLong ones[HVX_MAX_DIMS];
  std::fill(ones, ones + HVX_MAX_DIMS, 1);
  const HvxStatus status = ReadGrid(reader, vs.pseudocolorVariable, vs.currentRecord, 1, 1, zeros,
                                    g_dataset.dimSizes, ones, request.valueBlock.get(), REAL4);
  if (status != HVX_OK) ReportHvxStatus(status, HvxIsError(status));
  if (HvxIsError(status)) {
    reported = true;
    return false;
  }
  if (g_dataset.majority == COLUMN_MAJOR &&
      !TransposeGrid(reader, request.valueBlock.get(), count * 4)) {
    ShowAllocationError(count * 4, "data conversion");
    reported = true;
    return false;
  }

  const unsigned long long pixelBytes = count * 2;
  request.pixelBlock.reset(new (std::nothrow) std::uint8_t[pixelBytes]());
  if (!request.pixelBlock) {
    ShowAllocationError(pixelBytes, "image data");
    reported = true;
    return false;
  }
  float range = vs.scaleMax - vs.scaleMin;
  if (range == 0.0f) {
    range = 1.0f;
    LogLine("fMax and fMin are the same - please check HVX");
  }
  const int width = static_cast<int>(columns);
  const std::size_t rowLength = static_cast<std::size_t>(Raster8::EvenRowLength(width));
  const float* value = request.valueBlock.get();
  for (long long r = 0; r < rows; ++r) {
    std::uint8_t* row = request.pixelBlock.get() + static_cast<std::size_t>(r) * rowLength;
    for (long long c = 0; c < columns; ++c) {
      row[c] = AsIsPixelValue(*value++, vs.scaleMin, range, request.dataColorCount);
    }
  }

  auto document = std::make_shared<ImageDocument>(width, static_cast<int>(rows), vs.magnification);
  document->overlaysAllowed = false;
  if (!document->SetBitmapFromPixels(request.pixelBlock.get(), width, static_cast<int>(rows)))
    return false;
  request.document = std::move(document);
  return true;
}

bool MakeGlobeDocument(ImageRequest& request) {
  const ViewSettings& vs = g_viewSettings;
  int width = vs.mapWidth;
  int height = vs.mapHeight;
  if (vs.magnification == 0) {
    width /= 2;
    height /= 2;
  } else {
    width *= vs.magnification;
    height *= vs.magnification;
  }
  if (width <= 0 || height <= 0) return false;
  auto document = std::make_shared<ImageDocument>(width, height, std::int16_t{1});
  document->bitmap.Fill(DEVICE_INDEX_WHITE);
  document->mapWidth = width;
  document->mapHeight = height;
  document->overlayFlags = g_programOptions.overlays & (OVERLAY_COASTLINES | OVERLAY_FIDUCIAL_LINES);
  switch (vs.renderingStyle) {
    case STYLE_GLOBE_WARP: document->resamplingMode = 1; break;
    case STYLE_GLOBE_BILINEAR: document->resamplingMode = 3; break;
    default: document->resamplingMode = 0; break;
  }
  request.document = std::move(document);
  return true;
}

}  // namespace

bool CreateImage(ImageRequest& request) {
  request.document.reset();
  std::string name;
  if (!ValidateRequest(request, name)) return false;
  const ViewSettings& vs = g_viewSettings;
  // Rows and columns keep their full size: cut to 16 bits, the blocks would be smaller than
  // the grid the library writes into them.
  const long long rows = g_dataset.dimSizes[0];
  const long long columns = g_dataset.dimSizes[1];

  bool made = false;
  bool reported = false;
  if (vs.renderingStyle == STYLE_AS_IS) {
    made = rows > 0 && columns > 0 && MakeAsIsImage(request, rows, columns, reported);
    if (reported) {
      request.document.reset();
      return false;
    }
  } else {
    made = MakeGlobeDocument(request);
  }

  if (made) {
    ImageDocument& document = *request.document;
    document.settings = vs;
    document.datasetName = g_dataset.path;
    BuildAnnotations(request, document);
    document.title = FormatImageTitle(request, name);
    if (request.host) made = request.host->ShowImage(request.document);
  }
  if (made && IsGlobeStyle(vs.renderingStyle)) {
    ImageDocument& document = *request.document;
    HvxStatus status = BAD_FNC_OR_ITEM;
    if (request.globe.renderGlobe) {
      if (document.overlayFlags != 0 && request.globe.drawOverlays)
        request.globe.drawOverlays(document);
      status = request.globe.renderGlobe(request, document);
    }
    if (HvxIsError(status)) {
      if (request.host) request.host->DestroyImage(request.document);
      if (request.globe.renderGlobe) {
        char text[272] = {};
        HvxCall(OP_SELECT, ITEM_STATUS, status, OP_GET, ITEM_STATUS_TEXT, text, OP_END);
        text[sizeof text - 1] = '\0';
        ShowMessage(text, MSG_ERROR);
      }
      made = false;
    } else if (request.host) {
      request.host->UpdateImage(request.document);
    }
  }

  if (!made) {
    request.document.reset();
    ShowMessage(FormatText("Image creation failed for HVX variable %s", name.c_str()), MSG_ERROR);
    return false;
  }
  return true;
}
