/*
 * Keeps the program's palette block and its in-use count N, and mirrors entries 0..N-1 into a
 * platform palette. The constructor sizes the block from the display, fills it with the grey ramp
 * and builds the strip. Each colour operation edits block_ and then calls ApplyChanged, which
 * copies the entries into the platform palette and clears the grey-ramp mark. ApplyPaletteEntries
 * marks a change as the program's own, so the next SystemPaletteChanged only clears that mark; a
 * change that is neither own nor by the main frame sets mustRealise_, which RealiseOnActivation
 * consumes once.
 */
#include "palette/image_palette.h"

#include <algorithm>

#include "palette/palette_file.h"
#include "report/confirm_overwrite.h"
#include "report/format_text.h"
#include "report/messages.h"
#include "report/string_table.h"

namespace {

std::uint8_t Clamp255(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }

// The table text of id followed by the file name, at the error level that beeps when empty.
void ShowFileError(Reporter& reporter, int id, const std::string& fileName) {
  ShowMessage(reporter, std::string(LoadText(id)) + fileName, MSG_ERROR | MSG_BEEP_IF_EMPTY);
}

}  // namespace

std::vector<std::uint8_t> GreyRampLevels(int n, int systemSize, int available) {
  std::vector<std::uint8_t> levels;
  if (n <= 0) return levels;
  levels.reserve(static_cast<std::size_t>(n));
  const int reserved = systemSize - available;
  // reserved counts the entries the display keeps for itself; every step-th entry advances by 2
  // instead of 1, so fewer entries still span the grey range. Example: n 236, systemSize 256,
  // available 236 gives reserved 20 and step 12; 19 double steps make the last level 235 + 19 =
  // 254. With nothing reserved, step is 0 and every increment is 1.
  const int step = reserved > 0 ? n / reserved + 1 : 0;
  int g = 0;
  for (int j = 0; j < n; ++j) {
    levels.push_back(static_cast<std::uint8_t>(g));
    // No increment is made once g is 254 or more, so later entries repeat the last level.
    if (g < 254) g += (step != 0 && (j + 1) % step == 0) ? 2 : 1;
  }
  return levels;
}

// Example: 50 gives 12750 / 100 = 127; -33 gives -84.
int AdjustRgbStep(int percent) {
  // The old 16-bit arithmetic: percentages are -100..100, so p * 255 stays within 16 bits.
  return static_cast<std::int16_t>(percent * 255) / 100;
}

ImagePalette::ImagePalette(const DisplayPaletteInfo& display) {
  if (display.hasDeviceContext) {
    systemSize_ = display.paletteSize;
    available_ = display.paletteSize - display.reservedColors;
    // A display that reports no free entries falls back to the full device palette size for both
    // values.
    if (available_ <= 0) systemSize_ = available_ = DEVICE_PALETTE_SIZE;
  } else {
    systemSize_ = DEVICE_PALETTE_SIZE;
    available_ = DEVICE_AVAILABLE_ENTRIES;
  }
  block_.assign(static_cast<std::size_t>(available_), PaletteEntry{});
  BuildGreyRamp();  // the platform palette does not exist yet: the ramp only
  platform_ = PlatformPalette(available_);
  // The constructor leaves greyScaleCurrent_ false, so the first SetGreyScale still rebuilds the
  // ramp and logs.
  platform_.SetEntries(0, count_, block_.data());
  ownChange_ = true;  // realised as the program's current palette
  strip_.height = available_;
  strip_.pixels.resize(static_cast<std::size_t>(available_));
  for (int i = 0; i < available_; ++i)
    strip_.pixels[i] = static_cast<std::uint8_t>(std::min(i + DATA_PIXEL_OFFSET, 255));
}

void ImagePalette::SetColorCount(int n) {
  // Example: with 236 available, 300 becomes 236 and 0 becomes 1, so count_ is never 0 after
  // construction.
  n = std::clamp(n, 1, available_);
  if (n == count_) return;
  count_ = n;
}

void ImagePalette::BuildGreyRamp() {
  // N returns to all available entries, which drops a smaller count left by a loaded file.
  SetColorCount(available_);
  const std::vector<std::uint8_t> levels = GreyRampLevels(count_, systemSize_, available_);
  for (int j = 0; j < count_; ++j) block_[j] = {levels[j], levels[j], levels[j], PALETTE_NO_COLLAPSE};
}

bool ImagePalette::SetGreyScale(Reporter& reporter) {
  // When the ramp is already current, nothing is rebuilt and nothing is logged.
  if (greyScaleCurrent_) return false;
  BuildGreyRamp();
  ApplyPaletteEntries();
  greyScaleCurrent_ = true;
  reporter.LogLine(FormatText("Set default grey-scale palette with %d colors", count_));
  return true;
}

void ImagePalette::ApplyChanged() {
  ApplyPaletteEntries();
  greyScaleCurrent_ = false;
}

void ImagePalette::InvertColors(Reporter& reporter) {
  reporter.LogLine("Invert Palette");
  std::reverse(block_.begin(), block_.begin() + count_);
  ApplyChanged();
}

void ImagePalette::NegativeColors(Reporter& reporter) {
  reporter.LogLine("Negative Palette");
  for (int j = 0; j < count_; ++j) {
    block_[j].red = static_cast<std::uint8_t>(255 - block_[j].red);
    block_[j].green = static_cast<std::uint8_t>(255 - block_[j].green);
    block_[j].blue = static_cast<std::uint8_t>(255 - block_[j].blue);
  }
  ApplyChanged();
}

bool ImagePalette::AdjustRgbEntries(int redPercent, int greenPercent, int bluePercent) {
  if (redPercent == 0 && greenPercent == 0 && bluePercent == 0) return false;
  const int dr = AdjustRgbStep(redPercent);
  const int dg = AdjustRgbStep(greenPercent);
  const int db = AdjustRgbStep(bluePercent);
  for (int j = 0; j < count_; ++j) {
    // Example: red 200 at +50% gets step 127, and 327 clamps to 255, so the opposite adjustment
    // does not restore it.
    block_[j].red = Clamp255(block_[j].red + dr);
    block_[j].green = Clamp255(block_[j].green + dg);
    block_[j].blue = Clamp255(block_[j].blue + db);
  }
  ApplyChanged();
  return true;
}

bool ImagePalette::LoadPaletteFile(Reporter* reporter, const std::string& fileName) {
  std::vector<RgbColor> colors;
  const PaletteFileResult result = ReadPaletteColors(fileName, colors);
  // On a failed read, block_ and N stay untouched.
  if (result != PaletteFileResult::Ok) {
    if (reporter)
      ShowFileError(*reporter,
                    result == PaletteFileResult::CannotOpen ? TEXT_PALETTE_OPEN_ERROR : TEXT_PALETTE_READ_ERROR,
                    fileName);
    return false;
  }
  // A 256-colour file loaded into 236 entries gives N = 236 and leaves 20 surplus colours for
  // MergePaletteColors to average away.
  SetColorCount(static_cast<int>(colors.size()));
  MergePaletteColors(std::move(colors), count_, block_.data());
  ApplyChanged();
  if (reporter) reporter->LogLine(FormatText("Load palette: %s - successful", fileName.c_str()));
  return true;
}

bool ImagePalette::SavePaletteFile(Reporter& reporter, const std::string& fileName) {
  std::string line = FormatText("Save palette: %s - ", fileName.c_str());
  if (!ConfirmOverwrite(reporter, fileName, "ZEPH Save Palette")) {
    reporter.LogLine(line + "canceled");
    return false;
  }
  const PaletteFileResult result = WritePaletteColors(fileName, block_.data(), count_);
  if (result != PaletteFileResult::Ok) {
    ShowFileError(reporter,
                  result == PaletteFileResult::CannotCreate ? TEXT_PALETTE_CREATE_ERROR : TEXT_PALETTE_WRITE_ERROR,
                  fileName);
    return false;
  }
  reporter.LogLine(line + "successful");
  return true;
}

RgbColor ImagePalette::PaletteColor(int index) const {
  index = std::clamp(index, 0, count_ - 1);
  return block_[index].Color();
}

void ImagePalette::ApplyPaletteEntries() {
  // The mark is set before the copy, so the next SystemPaletteChanged clears it instead of setting
  // mustRealise_.
  ownChange_ = true;
  platform_.SetEntries(0, count_, block_.data());
}

void ImagePalette::ReadBackPaletteEntries() {
  platform_.GetEntries(0, count_, block_.data());
  // The platform palette may have been edited directly, so the entries no longer count as the
  // ramp.
  greyScaleCurrent_ = false;
}

DevicePalette ImagePalette::Device() const {
  return BuildDevicePalette(platform_.Data(), std::min(count_, platform_.Size()));
}

void ImagePalette::SystemPaletteChanged(bool byMainFrame) {
  if (ownChange_ || byMainFrame)
    ownChange_ = false;
  else
    mustRealise_ = true;
}

bool ImagePalette::RealiseOnActivation() {
  if (!mustRealise_) return false;
  mustRealise_ = false;
  return true;
}
