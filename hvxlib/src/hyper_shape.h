// How a hyper-rectangle of values is laid out: the dimensions in the file's majority order,
// how far one step of each moves in the caller's buffer, and which trailing dimensions are
// covered whole. Reading and writing decompose a hyper-rectangle the same way.
#pragma once

#include "private_header.h"

#include <cstdint>

#include "descriptors.h"

namespace hvx {

struct HyperShape {
  int n = 0;
  std::int64_t valueSize = 0;
  int order[HVX_MAX_DIMS] = {};           // dimensions from outermost to innermost
  std::int64_t P[HVX_MAX_DIMS + 1] = {};  // values one step of the k-th visited dimension spans
  bool full[HVX_MAX_DIMS + 1] = {};       // every dimension from the k-th on covered completely
  std::int64_t slotValues = 1;            // values of one record slot
};

inline HyperShape MakeHyperShape(const HvxFile& f, const HvxVariable& v, const Selection& sel) {
  HyperShape p;
  p.n = v.view.numDims;
  p.valueSize = v.view.valueSize;
  for (int k = 0; k < p.n; ++k) p.order[k] = f.RowMajor() ? k : p.n - 1 - k;
  p.P[p.n] = 1;
  p.full[p.n] = true;
  for (int k = p.n - 1; k >= 0; --k) {
    const int d = p.order[k];
    const std::int32_t count = sel.dimCounts[d];
    p.P[k] = k == p.n - 1 ? 1 : p.P[k + 1] * sel.dimCounts[p.order[k + 1]];
    const bool whole = v.view.varys[d] != 0 ? count == v.view.sizes[d] : count <= 1;
    p.full[k] = whole && p.full[k + 1];
  }
  for (int d = 0; d < p.n; ++d) p.slotValues *= sel.dimCounts[d];
  return p;
}

}  // namespace hvx
