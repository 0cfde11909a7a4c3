// A plot's numbers as comma-separated values: a header line, then one line per point, the
// point's label, then each line's value (empty where it has none).
#pragma once

#include <string>
#include <vector>

struct PlotData;

// The header names the label column (the x axis) and each line's values with their units:
// "MONTH,SST (Deg C)", or with more lines "MONTH,SST at lat 1, lon 2 (Deg C),...". Cells that
// hold a comma, a quote or a line end are quoted.
std::string PlotCsv(const PlotData& plot);

// The rows and cells of comma-separated text (quoted cells, doubled quotes inside). False
// when a quote is not closed.
bool ParseCsv(const std::string& text, std::vector<std::vector<std::string>>& rows);
