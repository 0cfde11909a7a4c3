// zeph-convert-worker: converts one netCDF file into HVX for the program that started it, and
// reports on standard output; see convert/isolated_conversion.h.
#include "convert/isolated_conversion.h"

int main(int argc, char** argv) { return RunConversionWorker(argc, argv); }
