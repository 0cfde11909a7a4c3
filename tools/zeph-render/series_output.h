// zeph-render --series: the values of one grid cell through every record of the file, written
// as comma-separated values (.csv) or as a plot picture (.png).
#pragma once

#include <string>

struct ProgramState;

// Writes the series of the cell (row, column) of the program's pseudocolour variable, labelled
// by its record-label variable, to output. Returns the exit status: 0 written, 1 not (a cell
// outside the grid, a value that cannot be read, a file not written), after a message on
// stderr.
int WriteSeries(const ProgramState& state, long row, long column, const std::string& output);
