/*
 * An MDI image window that shows the document's annotation text above its composed raster inside a
 * scroll area. DocumentChanged recomposes shown_ from the document and resizes the inner Canvas.
 * The Canvas paints on demand by turning shown_ into an 8-bit indexed QImage with the palette's
 * device colours. Relayout sizes the enclosing sub-window to the content plus its border, capped
 * at the MDI viewport. Refit and Repaint only repaint the canvas, and ImageCommand handles only
 * Redraw image.
 */
#include "gui/image_child_window.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScrollBar>

#include "app/command_ids.h"

namespace {

constexpr int kMargin = 4;

QStringList AnnotationLines(const ImageDocument& document) {
  // An empty annotation splits into one empty line, which the loop removes, so there is no text
  // area at all.
  QStringList lines = QString::fromStdString(document.annotation).split(u'\n');
  while (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

}  // namespace

QImage IndexedImage(const Raster8& raster, const DevicePalette& palette) {
  // An empty raster gives a null QImage, which paintEvent skips.
  if (raster.Empty()) return {};
  QImage image(raster.Width(), raster.Height(), QImage::Format_Indexed8);
  QList<QRgb> table;
  table.reserve(DEVICE_PALETTE_SIZE);
  // Each palette entry becomes the colour table entry at its index, so a pixel value indexes its
  // device colour directly.
  for (const RgbColor& c : palette) table.push_back(qRgb(c.red, c.green, c.blue));
  image.setColorTable(table);
  for (int y = 0; y < raster.Height(); ++y)
    std::copy_n(raster.Row(y), raster.Width(), image.scanLine(y));
  return image;
}

// The annotation, a separator line and the image, top to bottom.
class ImageChildWindow::Canvas : public QWidget {
 public:
  explicit Canvas(ImageChildWindow& window) : window_(window) {
    // paintEvent fills the whole rectangle itself, so Qt can skip erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

  int TextHeight() const {
    const int lines = static_cast<int>(AnnotationLines(*window_.document_).size());
    // For 2 lines with a spacing of 15, the height is 30 + 8 + 1 = 39; the extra 1 is the
    // separator row.
    return lines == 0 ? 0 : lines * fontMetrics().lineSpacing() + 2 * kMargin + 1;
  }

  QSize sizeHint() const override {
    const QStringList lines = AnnotationLines(*window_.document_);
    int width = window_.shown_.Width();
    for (const QString& line : lines)
      width = std::max(width, fontMetrics().horizontalAdvance(line) + 2 * kMargin);
    return {width, TextHeight() + window_.shown_.Height()};
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::black);
    const QStringList lines = AnnotationLines(*window_.document_);
    const QFontMetrics metrics = fontMetrics();
    int y = kMargin + metrics.ascent();
    for (const QString& line : lines) {
      painter.drawText(kMargin, y, line);
      y += metrics.lineSpacing();
    }
    const int top = TextHeight();
    // The separator sits on the last row of the text area, top - 1.
    if (top > 0) painter.drawLine(0, top - 1, width(), top - 1);
    // Pixel-exact: one bitmap pixel per logical pixel, never smoothed.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QImage image = window_.ShownImage();
    // The image is drawn at its natural size directly below the text.
    if (!image.isNull()) painter.drawImage(QRect(QPoint(0, top), image.size()), image);
  }

 private:
  ImageChildWindow& window_;
};

ImageChildWindow::ImageChildWindow(std::shared_ptr<ImageDocument> document,
                                   const ImagePalette& palette, QWidget* parent)
    : QScrollArea(parent), document_(std::move(document)), palette_(palette),
      canvas_(new Canvas(*this)) {
  setObjectName(QStringLiteral("ImageChildWindow"));
  setWindowTitle(QString::fromStdString(document_->title));
  setFrameShape(QFrame::NoFrame);
  setBackgroundRole(QPalette::Base);
  setWidget(canvas_);
  DocumentChanged();
}

void ImageChildWindow::DocumentChanged() {
  shown_ = ComposeDisplayedImage(*document_);
  // The scroll range follows the canvas size, so the canvas is resized whenever the content
  // changes.
  canvas_->resize(canvas_->sizeHint());
  canvas_->update();
}

QImage ImageChildWindow::ShownImage() const { return IndexedImage(shown_, palette_.Device()); }

QSize ImageChildWindow::ContentSize() const { return canvas_->sizeHint(); }

bool ImageChildWindow::ImageCommand(int id) {
  if (id == CM_REDRAW_IMAGE) {
    Repaint(true);
    return true;
  }
  return false;
}

void ImageChildWindow::Refit() { Repaint(true); }

void ImageChildWindow::Relayout(bool) {
  canvas_->resize(canvas_->sizeHint());
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (!sub) return;
  // The sub-window's border and caption around the content, within the frame's client area.
  QSize size = ContentSize() + (sub->size() - sub->contentsRect().size());
  // Capping at the viewport keeps the sub-window inside the area; the scroll bars show the rest.
  if (QMdiArea* area = sub->mdiArea()) size = size.boundedTo(area->viewport()->size());
  sub->resize(size);
}

void ImageChildWindow::Repaint(bool) { canvas_->repaint(); }
