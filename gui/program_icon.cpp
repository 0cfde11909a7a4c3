/*
 * Paints the program icon into a transparent square pixmap. A ramp-filled disc gets a white
 * graticule clipped to its outline, and the icon collects this drawing at five sizes.
 */
#include "gui/program_icon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

QPixmap ProgramIconPixmap(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // The 6% inset on each side leaves room for the outline pen.
  const QRectF disc(size * 0.06, size * 0.06, size * 0.88, size * 0.88);
  // The disc carries a pseudocolour ramp, as a rendered field would.
  QLinearGradient ramp(disc.topLeft(), disc.bottomRight());
  ramp.setColorAt(0.0, QColor(40, 40, 160));
  ramp.setColorAt(0.35, QColor(40, 160, 200));
  ramp.setColorAt(0.65, QColor(230, 210, 60));
  ramp.setColorAt(1.0, QColor(200, 40, 30));
  // The +0.5 keeps small icons readable: at 16 px the width is 16/32 + 0.5 = 1.
  p.setPen(QPen(Qt::black, size / 32.0 + 0.5));
  p.setBrush(ramp);
  p.drawEllipse(disc);
  // Graticule: the central meridian, two more meridians and three parallels.
  QPainterPath clip;
  clip.addEllipse(disc);
  p.setClipPath(clip);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(255, 255, 255, 200), size / 48.0 + 0.5));
  const QPointF c = disc.center();
  const double r = disc.width() / 2;
  p.drawLine(QPointF(c.x(), disc.top()), QPointF(c.x(), disc.bottom()));
  // These meridians are full-height ellipses with half-widths 0.3r and 0.51r.
  for (double k : {0.5, 0.85}) p.drawEllipse(c, r * k * 0.6, r);
  for (double y : {-0.5, 0.0, 0.5}) {
    // A parallel at height y spans the circle's chord; for y = ±0.5 its half-length is about
    // 0.87r.
    const double half = r * std::sqrt(1.0 - y * y);
    p.drawLine(QPointF(c.x() - half, c.y() + y * r), QPointF(c.x() + half, c.y() + y * r));
  }
  return pixmap;
}

QIcon ProgramIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64, 128}) icon.addPixmap(ProgramIconPixmap(size));
  return icon;
}
