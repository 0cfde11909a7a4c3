#include "imaging/image_request.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "imaging/as_is_colors.h"
#include "imaging/globe_grid_reading.h"
#include "imaging/grid_reader.h"
#include "imaging/overlays.h"
#include "imaging/projections.h"
#include "imaging/renderer.h"
#include "report/format_text.h"
#include "report/string_table.h"

namespace {

constexpr std::size_t ANNOTATION_PIECE_MAX = 80;
// The most cells one grid may have. A file may declare dimensions whose product no memory
// holds (the values need not be stored: unwritten records read as pad values); such a grid is
// refused like a failed allocation instead of exhausting the machine.
constexpr unsigned long long MAX_GRID_CELLS = 1ull << 26;  // 256 MB of 32-bit reals

bool IsGlobeStyle(int style) { return style >= STYLE_GLOBE_POINT && style <= STYLE_GLOBE_BILINEAR; }

Refusal TableRefusal(int id, std::string text, MessageLevel level) { return Refusal{id, std::move(text), level}; }

// Scale minimum or maximum from the first attribute that exists.
bool ReadRangeEnd(const Dataset& d, const std::string& name, const char* first, const char* second, float& out) {
  HvxStatus status = ReadAttributeReal(d, name.c_str(), first, out);
  if (HvxIsError(status)) status = ReadAttributeReal(d, name.c_str(), second, out);
  return !HvxIsError(status);
}

void AppendPiece(std::string& text, const std::string& piece, bool endsLine) {
  text.append(piece, 0, std::min(piece.size(), ANNOTATION_PIECE_MAX));
  if (endsLine) text += "\n";
}

// The variable's FILLVAL, when it has one that reads as a real.
// The reader of the job's grids: the file and the pseudocolour variable's shape.
GridReader MakeReader(const ImageJob& job) {
  GridReader reader;
  reader.shape.handle = job.request.dataset->handle;
  reader.shape.majority = job.request.dataset->majority;
  reader.shape.numDims = job.numDims;
  std::copy(job.dimSizes, job.dimSizes + HVX_MAX_DIMS, reader.shape.dimSizes);
  reader.reporter = &job.services.reporter;
  return reader;
}

// Whether variable v has two dimensions or more and varies along grid dimension `along`
// (0: rows, 1: columns) but not along the other.
bool VariesAlongOnly(const ImageJob& job, HvxLong variable, int along) {
  HvxLong numDims = 0;
  HvxLong varys[HVX_MAX_DIMS] = {};
  const HvxStatus status = HvxCall(OP_SELECT, ITEM_HVX, job.request.dataset->handle, ITEM_ZVAR, variable, OP_GET,
                                   ITEM_ZVAR_NUMDIMS, &numDims, ITEM_ZVAR_DIMVARYS, varys, OP_END);
  if (HvxIsError(status) || numDims < 2 || job.numDims < 2) return false;
  return varys[along] == VARY && varys[1 - along] == NOVARY;
}

// The text of an allocation failure (TEXT_ALLOCATION_ERROR) for bytes of what.
Refusal AllocationRefusal(unsigned long long bytes, const char* what) {
  return TableRefusal(TEXT_ALLOCATION_ERROR,
                      FormatText(LoadText(TEXT_ALLOCATION_ERROR), static_cast<unsigned long>(bytes), what), MSG_ERROR);
}

}  // namespace

void DrawDocumentOverlays(ImageJob& job, ImageDocument& document) {
  OverlayServices services{job.request.coastFileName, nullptr, &job.services.reporter};
  DrawDocumentOverlayMasks(document, job.request.overlayScale, services);
}

// The longest side of a fine overlay mask (a larger one is not drawn: the window then shows
// the overlay enlarged).
constexpr int OVERLAY_MAX_SIDE = 16384;

OverlayMasks DrawOverlayMasks(int width, int height, std::uint16_t switches, const MapProjection& projection,
                              int fineScale, const OverlayServices& services) {
  OverlayMasks masks;
  masks.overlay = DrawOverlays(width, height, switches, projection, services);
  if (fineScale > 1 && !masks.overlay.Empty() && width <= OVERLAY_MAX_SIDE / fineScale &&
      height <= OVERLAY_MAX_SIDE / fineScale) {
    // A coastline file that cannot be opened has been logged already.
    OverlayServices quiet = services;
    quiet.reporter = nullptr;
    masks.fine = DrawOverlays(width * fineScale, height * fineScale, switches, projection, quiet);
  }
  return masks;
}

void DrawDocumentOverlayMasks(ImageDocument& document, int fineScale, const OverlayServices& services) {
  OverlayMasks masks = DrawOverlayMasks(document.bitmap.Width(), document.bitmap.Height(), document.overlayFlags,
                                        document.projection, fineScale, services);
  document.overlay = std::move(masks.overlay);
  document.fineOverlay = std::move(masks.fine);
}

HvxStatus RenderDocumentGlobe(ImageJob& job, ImageDocument& document) {
  GlobeSource source;
  const HvxStatus status = ReadGlobeSource(job, document, source);
  if (HvxIsError(status)) return status;
  NeverCancel never;
  return RenderGlobe(source.settings, source.grids, document.projection, document.bitmap,
                     job.services.cancel ? *job.services.cancel : never, &document.cellIndex);
}

HvxStatus ReadGlobeSource(ImageJob& job, const ImageDocument& document, GlobeSource& source) {
  const ViewSettings& vs = job.request.settings;
  RenderGrids& grids = source.grids;
  const std::size_t rows = static_cast<std::size_t>(std::max<HvxLong>(job.dimSizes[0], 0));
  const std::size_t columns = static_cast<std::size_t>(std::max<HvxLong>(job.dimSizes[1], 0));
  const unsigned long long cells = static_cast<unsigned long long>(rows) * columns;
  // Latitudes that vary along the rows only and longitudes along the columns only are read
  // once per row and once per column rather than expanded into full grids.
  const bool separable = job.request.dataset->majority == ROW_MAJOR && VariesAlongOnly(job, vs.latitudeVariable, 0) &&
                         VariesAlongOnly(job, vs.longitudeVariable, 1);
  const Dataset& d = *job.request.dataset;
  grids.latitudeFill = FillValueOf(d, vs.latitudeVariable);
  grids.longitudeFill = FillValueOf(d, vs.longitudeVariable);
  GridReader reader = MakeReader(job);
  const HvxStatus status =
      cells > MAX_GRID_CELLS
          ? BAD_MALLOC
          : ReadGlobeGrids(reader,
                           {vs.latitudeVariable, vs.longitudeVariable, vs.pseudocolorVariable, vs.currentRecord},
                           separable, grids);
  if (status == BAD_MALLOC) {
    job.refusals.push_back(AllocationRefusal(cells * sizeof(float), "image data"));
    return BAD_MALLOC;
  }
  if (HvxIsError(status)) return status;

  GlobeRenderSettings& settings = source.settings;
  settings.maskFill = job.request.maskFill;
  if (settings.maskFill) settings.fillValue = FillValueOf(d, vs.pseudocolorVariable);
  settings.scaleMin = vs.scaleMin;
  settings.scaleMax = vs.scaleMax;
  settings.colorCount = job.request.dataColorCount;
  settings.resamplingMode = document.resamplingMode;
  settings.mapWidth = document.mapWidth;
  settings.mapHeight = document.mapHeight;
  return HVX_OK;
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

bool CheckRoleDimensions(ImageJob& job, HvxLong variable, const char* role) {
  HvxLong n = 0;
  const HvxStatus status = HvxCall(OP_SELECT, ITEM_HVX, job.request.dataset->handle, ITEM_ZVAR, variable, OP_GET,
                                   ITEM_ZVAR_NUMDIMS, &n, OP_END);
  if (!HvxIsError(status) && n < 2) {
    job.refusals.push_back(TableRefusal(TEXT_VARIABLE_DIMENSIONS,
                                        FormatText(LoadText(TEXT_VARIABLE_DIMENSIONS), role, static_cast<long>(n)),
                                        MSG_ERROR | MSG_STOP_ICON));
    return false;
  }
  return true;
}

void ReadRequestShape(ImageJob& job) {
  // The grid shape becomes the pseudocolour variable's own; the status is not examined, so a
  // failed request leaves the file's shape.
  const Dataset& d = *job.request.dataset;
  job.numDims = d.numDims;
  std::copy(d.dimSizes, d.dimSizes + HVX_MAX_DIMS, job.dimSizes);
  HvxCall(OP_SELECT, ITEM_HVX, d.handle, ITEM_ZVAR, job.request.settings.pseudocolorVariable, OP_GET, ITEM_ZVAR_NUMDIMS,
          &job.numDims, ITEM_ZVAR_DIMSIZES, job.dimSizes, OP_END);
}

bool ValidateRequest(ImageJob& job, std::string& name) {
  ViewSettings& vs = job.request.settings;
  const Dataset& d = *job.request.dataset;
  name.clear();
  if (vs.pseudocolorVariable == -1 || HvxIsError(ReadVariableName(d, vs.pseudocolorVariable, name))) {
    job.refusals.push_back(TableRefusal(TEXT_INVALID_PSEUDOCOLOR, LoadText(TEXT_INVALID_PSEUDOCOLOR), MSG_ERROR));
    return false;
  }

  if (vs.useDefaultRange) {
    if (!ReadRangeEnd(d, name, "SCALEMIN", "VALIDMIN", vs.scaleMin)) {
      job.refusals.push_back(
          TableRefusal(TEXT_NO_SCALE_MIN, FormatText(LoadText(TEXT_NO_SCALE_MIN), name.c_str()), MSG_ERROR));
      return false;
    }
    if (!ReadRangeEnd(d, name, "SCALEMAX", "VALIDMAX", vs.scaleMax)) {
      job.refusals.push_back(
          TableRefusal(TEXT_NO_SCALE_MAX, FormatText(LoadText(TEXT_NO_SCALE_MAX), name.c_str()), MSG_ERROR));
      return false;
    }
  }
  if (vs.scaleMin > vs.scaleMax) {
    ShowMessage(job.services.reporter, FormatText(LoadText(TEXT_MIN_ABOVE_MAX), name.c_str()), MSG_WARNING);
    std::swap(vs.scaleMin, vs.scaleMax);
  }

  if (IsGlobeStyle(vs.renderingStyle)) {
    if (vs.latitudeVariable == -1 || vs.longitudeVariable == -1) {
      job.refusals.push_back(
          TableRefusal(TEXT_INVALID_LAT_LON,
                       FormatText(LoadText(TEXT_INVALID_LAT_LON), RenderingStyleName(vs.renderingStyle)), MSG_ERROR));
      return false;
    }
    if (!CheckRoleDimensions(job, vs.latitudeVariable, "Latitude")) return false;
    if (!CheckRoleDimensions(job, vs.longitudeVariable, "Longitude")) return false;
  }

  ReadRequestShape(job);

  if (job.numDims < 2) {
    job.refusals.push_back(
        TableRefusal(TEXT_VARIABLE_DIMENSIONS,
                     FormatText(LoadText(TEXT_VARIABLE_DIMENSIONS), "Pseudocolor", static_cast<long>(job.numDims)),
                     MSG_ERROR | MSG_STOP_ICON));
    return false;
  }
  if (job.numDims > 2) {
    // A question box of its own: not through ShowMessage, not logged.
    PromptMessage box;
    box.caption = "ZEPH Warning";
    box.text = FormatText(LoadText(TEXT_ONLY_TWO_DIMENSIONS), static_cast<long>(job.numDims));
    box.buttons = PromptButtons::OkCancel;
    if (job.services.reporter.Ask(box) != ANSWER_OK) return false;
  }
  return true;
}

std::string FormatImageTitle(const ViewSettings& vs, const std::string& name) {
  const long record = static_cast<long>(vs.currentRecord) + 1;
  if (IsGlobeStyle(vs.renderingStyle)) {
    const char* tag = ProjectionTag(vs.projectionType);
    return FormatText("%s-%ld-%s", name.c_str(), record, tag ? tag : "");
  }
  return FormatText("%s-%ld-asis", name.c_str(), record);
}

void BuildAnnotations(const ImageRequest& request, ImageDocument& document) {
  const ViewSettings& vs = request.settings;
  const Dataset& d = *request.dataset;
  std::string text;
  text.reserve(340);
  AppendPiece(text, "Title: ", false);
  AppendPiece(text, d.title.empty() ? std::string("none") : d.title, true);

  AppendPiece(text, "Pseudocolor varible: ", false);
  std::string field;
  if (HvxIsError(ReadAttributeText(d, vs.pseudocolorVariable, "FIELDNAM", field, 255)))
    ReadVariableName(d, vs.pseudocolorVariable, field);
  AppendPiece(text, field, true);

  bool observed = false;
  if (!request.recordLabelName.empty()) {
    const std::string label = request.recordLabelName.substr(0, 64);
    std::string value;
    if (ReadVariableValueText(d, label.c_str(), vs.currentRecord, value, 256) == HVX_OK) {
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

// Grids of fewer cells than this are coloured on one thread.
constexpr std::size_t MIN_CELLS_TO_SPLIT = std::size_t{1} << 18;

// Colours bitmap rows firstRow ... firstRow + rows - 1 from their values, columns to a row;
// many cells are shared between the calling thread and helpers, a band of rows each.
void PaintAsIsRows(const float* values, std::size_t columns, const AsIsMapping& mapping, Raster8& bitmap,
                   std::size_t firstRow, std::size_t rows) {
  auto paintBand = [&](std::size_t first, std::size_t end) {
    for (std::size_t r = first; r < end; ++r) {
      AsIsPixelRun(values + r * columns, columns, mapping, bitmap.Row(static_cast<int>(firstRow + r)));
    }
  };
  const std::size_t bands =
      rows * columns < MIN_CELLS_TO_SPLIT ? 1 : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
  std::vector<std::thread> helpers;
  std::size_t first = 0;
  for (std::size_t b = 1; b < bands; ++b) {
    const std::size_t end = rows * b / bands;
    try {
      helpers.emplace_back(paintBand, first, end);
    } catch (const std::system_error&) {
      break;  // no thread to be had: the rest is painted here
    }
    first = end;
  }
  paintBand(first, rows);
  for (std::thread& helper : helpers) helper.join();
}

// Values of a row-major grid read at a time for an as-is image.
constexpr std::size_t AS_IS_BAND_BYTES = std::size_t{4} << 20;

// Reads the record's grid and colours the bitmap from it. A row-major grid is read a band of
// rows at a time, so its values are never held all at once; a column-major grid is read
// whole, since none of its rows is complete before every column is read. valuesHeld is false
// when the values could not be allocated (nothing read).
GridRead ReadAndPaintAsIs(GridReader& reader, const ViewSettings& vs, const AsIsMapping& mapping, Raster8& bitmap,
                          bool& valuesHeld) {
  const auto rows = static_cast<std::size_t>(bitmap.Height());
  const auto columns = static_cast<std::size_t>(bitmap.Width());
  const std::size_t bandRows = reader.shape.majority == COLUMN_MAJOR
                                   ? rows
                                   : std::clamp<std::size_t>(AS_IS_BAND_BYTES / (columns * sizeof(float)), 1, rows);
  std::unique_ptr<float[]> values(new (std::nothrow) float[bandRows * columns]());
  valuesHeld = values != nullptr;
  GridRead read;
  if (!valuesHeld) return read;
  for (std::size_t first = 0; first < rows; first += bandRows) {
    const std::size_t count = std::min(bandRows, rows - first);
    read = ReadGridRows(reader, vs.pseudocolorVariable, vs.currentRecord, static_cast<std::int64_t>(first),
                        static_cast<std::int64_t>(count), values.get());
    if (HvxIsError(read.status) || !read.inRowOrder) return read;
    PaintAsIsRows(values.get(), columns, mapping, bitmap, first, count);
  }
  return read;
}

// Lays out one as-is image: reads the grid, scales it into pixel rows of even length and makes
// the document. False when no image was made: the reason is in job.refusals, or the grid read
// failed and was reported.
bool MakeAsIsImage(ImageJob& job, std::shared_ptr<ImageDocument>& made, bool& reported) {
  const ViewSettings& vs = job.request.settings;
  const long long rows = job.dimSizes[0];
  const long long columns = job.dimSizes[1];
  const unsigned long long count = static_cast<unsigned long long>(rows * columns);
  if (count > MAX_GRID_CELLS) {
    job.refusals.push_back(AllocationRefusal(count * 4, "data"));
    reported = true;
    return false;
  }
  std::shared_ptr<ImageDocument> document;
  try {
    document = std::make_shared<ImageDocument>(static_cast<int>(columns), static_cast<int>(rows), vs.magnification);
  } catch (const std::bad_alloc&) {
  }
  if (!document || document->bitmap.Empty()) {
    job.refusals.push_back(AllocationRefusal(count * 2, "image data"));
    reported = true;
    return false;
  }
  const bool rangeIsZero = vs.scaleMax - vs.scaleMin == 0.0f;
  // Missing values shown as missing, when asked: NaN and the variable's FILLVAL.
  std::optional<float> fill;
  if (job.request.maskFill) fill = FillValueOf(*job.request.dataset, vs.pseudocolorVariable);
  const AsIsMapping mapping{vs.scaleMin, rangeIsZero ? 1.0f : vs.scaleMax - vs.scaleMin, job.request.dataColorCount,
                            job.request.maskFill, fill};

  GridReader reader = MakeReader(job);
  bool valuesHeld = false;
  const GridRead read = ReadAndPaintAsIs(reader, vs, mapping, document->bitmap, valuesHeld);
  if (!valuesHeld) {
    job.refusals.push_back(AllocationRefusal(count * 4, "data"));
    reported = true;
    return false;
  }
  if (read.status != HVX_OK) ReportHvxStatus(job.services.reporter, read.status, HvxIsError(read.status));
  if (HvxIsError(read.status)) {
    reported = true;
    return false;
  }
  if (!read.inRowOrder) {
    job.refusals.push_back(AllocationRefusal(count * 4, "data conversion"));
    reported = true;
    return false;
  }
  if (rangeIsZero) job.services.reporter.LogLine("fMax and fMin are the same - please check HVX");
  document->overlaysAllowed = false;
  made = std::move(document);
  return true;
}

bool MakeGlobeDocument(ImageJob& job, std::shared_ptr<ImageDocument>& made) {
  const ViewSettings& vs = job.request.settings;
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
  document->overlayFlags = job.request.overlays & (OVERLAY_COASTLINES | OVERLAY_FIDUCIAL_LINES);
  document->resamplingMode = ResamplingModeForStyle(vs.renderingStyle);
  made = std::move(document);
  return true;
}

}  // namespace

ImageOutcome CreateImage(const ImageRequest& request, ImageServices& services) {
  ImageJob job{request, services};
  ImageOutcome outcome;
  std::string name;
  const bool valid = ValidateRequest(job, name);
  const ViewSettings& vs = job.request.settings;
  outcome.scaleMin = vs.scaleMin;
  outcome.scaleMax = vs.scaleMax;
  if (!valid) {
    outcome.refusals = std::move(job.refusals);
    return outcome;
  }

  std::shared_ptr<ImageDocument> document;
  bool made = false;
  bool reported = false;
  if (vs.renderingStyle == STYLE_AS_IS) {
    made = job.dimSizes[0] > 0 && job.dimSizes[1] > 0 && MakeAsIsImage(job, document, reported);
    if (reported) {
      outcome.refusals = std::move(job.refusals);
      return outcome;
    }
  } else {
    made = MakeGlobeDocument(job, document);
  }

  if (made) {
    document->settings = vs;
    document->missingMasked = request.maskFill;
    document->dataColorCount = IsGlobeStyle(vs.renderingStyle)
                                   ? std::clamp(request.dataColorCount, 1, MAX_GLOBE_COLORS)
                                   : std::clamp(request.dataColorCount, 1, DEVICE_AVAILABLE_ENTRIES);
    document->projection = MapProjection(vs.centerLatitude, vs.centerLongitude, vs.scale, vs.projectionType);
    document->datasetName = request.dataset->path;
    BuildAnnotations(job.request, *document);
    document->title = FormatImageTitle(vs, name);
    if (services.host) made = services.host->ShowImage(document);
  }
  if (made && IsGlobeStyle(vs.renderingStyle)) {
    HvxStatus status = BAD_FNC_OR_ITEM;
    if (services.globe.renderGlobe) {
      if (document->overlayFlags != 0 && services.globe.drawOverlays) services.globe.drawOverlays(job, *document);
      status = services.globe.renderGlobe(job, *document);
    }
    if (HvxIsError(status)) {
      if (services.host) services.host->DestroyImage(document);
      if (services.globe.renderGlobe) job.refusals.push_back({TEXT_NONE, HvxStatusText(status), MSG_ERROR});
      made = false;
    } else if (services.host) {
      services.host->UpdateImage(document);
    }
  }

  if (!made) {
    job.refusals.push_back(
        {TEXT_NONE, FormatText("Image creation failed for HVX variable %s", name.c_str()), MSG_ERROR});
    outcome.refusals = std::move(job.refusals);
    return outcome;
  }
  outcome.document = std::move(document);
  return outcome;
}
