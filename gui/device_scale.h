// How many device pixels a window pixel of a widget's screen takes, as the windows compose
// their pictures and the overlays are drawn: a whole number, at least 1.
#pragma once

#include <QWidget>
#include <algorithm>

inline int WholeDeviceScale(const QWidget& widget) { return std::max(1, qRound(widget.devicePixelRatioF())); }
