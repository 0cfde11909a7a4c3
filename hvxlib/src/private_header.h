// Every header in this folder is private to the HVX library and includes this one first. The
// library's sources, and the tests, benchmarks and fuzz targets that link hvxlib_internals,
// define HVXLIB_INTERNALS; any other code talks to the library through hvxlib/hvx.h alone.
#pragma once

#ifndef HVXLIB_INTERNALS
#error "a header private to the HVX library; include hvxlib/hvx.h instead"
#endif
