// Rows of text cells printed in aligned columns: text left-aligned, numbers right-aligned.
// Heading lines may stand between the rows; they are printed as they are and take no part in
// the column widths.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

class TextTable {
 public:
  // rightAligned[i]: whether column i is right-aligned.
  explicit TextTable(std::vector<bool> rightAligned) : right_(std::move(rightAligned)) {}

  void Add(std::vector<std::string> row) { rows_.push_back({false, std::move(row)}); }
  void AddHeading(std::string line) { rows_.push_back({true, {std::move(line)}}); }

  // Prints every row after `indent`, columns two blanks apart, without trailing blanks.
  void Print(std::FILE* out, const std::string& indent) const {
    std::vector<std::size_t> width;
    for (const auto& [heading, row] : rows_) {
      if (heading) continue;
      if (width.size() < row.size()) width.resize(row.size(), 0);
      for (std::size_t i = 0; i < row.size(); ++i) width[i] = std::max(width[i], row[i].size());
    }
    for (const auto& [heading, row] : rows_) {
      if (heading) {
        std::fprintf(out, "%s\n", row[0].c_str());
        continue;
      }
      std::string line = indent;
      for (std::size_t i = 0; i < row.size(); ++i) {
        const bool last = i + 1 == row.size();
        const std::string pad(width[i] - row[i].size(), ' ');
        if (i > 0) line += "  ";
        if (i < right_.size() && right_[i]) {
          line += pad + row[i];
        } else {
          line += row[i];
          if (!last) line += pad;
        }
      }
      while (!line.empty() && line.back() == ' ') line.pop_back();
      std::fprintf(out, "%s\n", line.c_str());
    }
  }

 private:
  std::vector<bool> right_;
  struct Row {
    bool heading;
    std::vector<std::string> cells;
  };
  std::vector<Row> rows_;
};
