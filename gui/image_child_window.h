// A plain image window: the annotation lines above the image, the image pixel-exact through
// the device palette as it is at each paint (so palette changes show at once), scroll bars
// when the window is smaller than its content. It stands in for the full image window, which
// adds the legend, selection and the image commands; the frame makes it in one place only.
#pragma once

#include <QImage>
#include <QScrollArea>
#include <memory>

#include "gui/image_child.h"
#include "imaging/image_document.h"
#include "palette/image_palette.h"

class ImageChildWindow : public QScrollArea, public ImageChild {
 public:
  ImageChildWindow(std::shared_ptr<ImageDocument> document, const ImagePalette& palette,
                   QWidget* parent = nullptr);

  const std::shared_ptr<ImageDocument>& Document() const override { return document_; }
  void DocumentChanged() override;
  bool ImageCommand(int id) override;
  void Refit() override;
  void Relayout(bool forced) override;
  void Repaint(bool erase) override;
  void ToggleSelectionFrame() override {}

  // The image as it is shown now: the displayed bitmap through the current device palette.
  QImage ShownImage() const;
  // The size the window needs to show everything.
  QSize ContentSize() const;

 private:
  class Canvas;

  std::shared_ptr<ImageDocument> document_;
  const ImagePalette& palette_;
  Raster8 shown_;  // the displayed bitmap, composed when the document changed
  Canvas* canvas_;
};

// The displayed bitmap as an 8-bit indexed image whose colour table is the device palette.
QImage IndexedImage(const Raster8& raster, const DevicePalette& palette);
