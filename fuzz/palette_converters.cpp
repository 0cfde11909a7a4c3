// The palette text converters, mkcmap and lscmap, compiled into the palette fuzz target with
// their main functions renamed, so that their own code reads the fuzzed files.
#define main MkcmapMain
#include "tools/mkcmap/mkcmap.cpp"
#undef main

// The two programs' helpers share names; lscmap's get a namespace of their own (the standard
// headers it includes are already in).
namespace lscmap {
#define main Main
#include "tools/lscmap/lscmap.cpp"
#undef main
}  // namespace lscmap

int LscmapMain(int argc, char* argv[]) { return lscmap::Main(argc, argv); }
