// What the main frame asks of the windows that show images: the image commands of the active
// one, and the operations the frame applies to every one of them when a View option or the
// palette changes. Any MDI child whose widget implements this counts as an image window.
#pragma once

#include <memory>

struct ImageDocument;

class ImageChild {
 public:
  virtual ~ImageChild() = default;

  // The image shown.
  virtual const std::shared_ptr<ImageDocument>& Document() const = 0;
  // The renderer drew into the document: show what it holds now.
  virtual void DocumentChanged() = 0;
  // Shows another image in place of this one, as a new window would show it (views,
  // selection and scroll position start afresh), in this window's place.
  virtual void ReplaceDocument(std::shared_ptr<ImageDocument> document) = 0;

  // Carries out a command of the active image (Copy, Crop, Save as, Print, the views, Redraw
  // image, Histogram, this image's overlay switches, Image information). False when the
  // window does not handle it.
  virtual bool ImageCommand(int id) = 0;

  // Fit To Window: recompute the scroll range and repaint with erase.
  virtual void Refit() = 0;
  // Recompute the layout and resize to the content; forced resizes even where the window
  // would keep its size.
  virtual void Relayout(bool forced) = 0;
  // Repaint the whole window at once, erasing the background first or not.
  virtual void Repaint(bool erase) = 0;
  // Draw or remove the selection frame, around a change of "Draw dimensions".
  virtual void ToggleSelectionFrame() = 0;
};
