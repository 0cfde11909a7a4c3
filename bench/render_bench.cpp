// Globe rendering speed: a 1-degree (180 x 360) and a 5-minute (2160 x 4320) grid in point,
// warp and bilinear mode onto an orthographic map, reported as cells per second, for map
// sizes 400 and 800; the 5-minute warp also with separable positions (a latitude per row and
// a longitude per column, as regular grids are read from files). Timed by the wall clock, as
// wide grids are worked out on two threads.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <utility>

#include "imaging/renderer.h"

namespace {

// A global grid of rows x columns cell centres with a smooth field of values.
RenderGrids& Grid(int rows, bool separable) {
  static std::map<std::pair<int, bool>, RenderGrids> grids;
  auto found = grids.find({rows, separable});
  if (found != grids.end()) return found->second;
  RenderGrids& g = grids[{rows, separable}];
  const int columns = 2 * rows;
  AllocateRenderGrids(rows, columns, g, separable);
  const float step = 180.0f / rows;
  for (int r = 0; r < rows; ++r) {
    const float lat = 90.0f - step * (r + 0.5f);
    for (int c = 0; c < columns; ++c) {
      const float lon = -180.0f + step * (c + 0.5f);
      const std::size_t i = static_cast<std::size_t>(r) * columns + c;
      g.latitude[separable ? r : i] = lat;
      g.longitude[separable ? c : i] = lon;
      g.values[i] = 50.0f + 50.0f * std::sin(lat * 0.07f) * std::cos(lon * 0.05f);
    }
  }
  return g;
}

void BM_RenderGlobe(benchmark::State& state) {
  RenderGrids& grids = Grid(static_cast<int>(state.range(0)), state.range(3) != 0);
  GlobeRenderSettings settings;
  settings.scaleMin = 0.0f;
  settings.scaleMax = 100.0f;
  settings.resamplingMode = static_cast<std::int16_t>(state.range(1));
  settings.mapWidth = settings.mapHeight = static_cast<int>(state.range(2));
  const MapProjection projection;  // orthographic, centred on (38, -78)
  NeverCancel never;
  Raster8 map;
  for (auto _ : state) {
    RenderGlobe(settings, grids, projection, map, never);
    benchmark::DoNotOptimize(map.Bytes().data());
  }
  const double cells = static_cast<double>(grids.rows * grids.columns);
  state.counters["cells/s"] = benchmark::Counter(cells, benchmark::Counter::kIsIterationInvariantRate);
}

void Arguments(benchmark::internal::Benchmark* b) {
  b->ArgNames({"rows", "mode", "map", "separable"});
  for (int mode : {RESAMPLE_POINT, RESAMPLE_WARP, RESAMPLE_BILINEAR}) {
    for (int map : {400, 800}) b->Args({180, mode, map, 0});
  }
  for (int mode : {RESAMPLE_POINT, RESAMPLE_WARP, RESAMPLE_BILINEAR}) {
    for (int map : {400, 800}) b->Args({2160, mode, map, 0});
  }
  b->Args({2160, RESAMPLE_WARP, 800, 1});
}

BENCHMARK(BM_RenderGlobe)->Apply(Arguments)->Unit(benchmark::kMillisecond)->MinTime(0.5)->UseRealTime();

}  // namespace
