// What the report tests read of a run's output: printed lines as they read
// on paper, and the rows and fields of a spreadsheet file. Not part of the
// library (no .cc).
#ifndef COMPRAS_REPORTS_REPORT_OUTPUT_TEST_H_
#define COMPRAS_REPORTS_REPORT_OUTPUT_TEST_H_

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/cp437.h"

namespace compras::test {

// A printed line as it reads on paper: each text at its column, columns
// counted as the printer counts them, less the positions of the mode code
// the line began with (1, or 2 after modes 40 and 72), which print nothing.
// A field at column 0 is a mode code within the line: its "!" takes one
// more position.
inline constexpr int kModeCode = 0;
inline std::string Line(int mode_positions, std::initializer_list<std::pair<int, std::string>> fields) {
  std::string line;
  for (const auto& [column, text] : fields) {
    if (column == kModeCode) {
      ++mode_positions;
      continue;
    }
    const std::size_t at = static_cast<std::size_t>(column - 1 - mode_positions);
    if (line.size() < at) line.resize(at, ' ');
    line += Utf8ToCp437(text);
  }
  return line;
}

inline std::vector<std::string> Utf8(std::vector<std::string> lines) {
  for (std::string& line : lines) line = Cp437ToUtf8(line);
  return lines;
}

// The first five lines of an item report's heading, on the test company's
// working date (15-Mar-2024): the rule of `rule` "═", "HOJA" at
// `page_column`, the title at `title_column`, the company name centred over
// `centre_width`.
struct HeadingShape {
  int rule = 79;
  int page_column = 71;
  std::string title = "COMPRAS POR INSUMO";
  int title_column = 13;
  int centre_width = 79;
};
inline std::vector<std::string> HeadingTop(const HeadingShape& shape, int page) {
  char hoja[16];
  std::snprintf(hoja, sizeof(hoja), "HOJA: %3d", page);
  const std::string company = "EMPRESA DE PRUEBA";
  const int centre = (shape.centre_width - static_cast<int>(company.size())) / 2 + 1;
  return Utf8({
      Line(1, {{2, " "}}),
      std::string(static_cast<std::size_t>(shape.rule), static_cast<char>(0xCD)) + " ",
      Line(0, {{2, "FECHA: 15-Mar-2024"}, {shape.page_column, hoja}}),
      Line(2, {{shape.title_column, shape.title}}),
      Line(1, {{centre, company}}),
  });
}

// The fields of a spreadsheet row (quotes taken off, doubled ones made one).
inline std::vector<std::string> Fields(const std::string& row) {
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < row.size(); ++i) {
    const char c = row[i];
    if (quoted) {
      if (c == '"' && i + 1 < row.size() && row[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(field);
  return fields;
}

// The rows of a spreadsheet file, each as its fields.
inline std::vector<std::vector<std::string>> Rows(const std::string& csv) {
  std::vector<std::vector<std::string>> rows;
  std::size_t start = 0;
  for (std::size_t end; (end = csv.find("\r\n", start)) != std::string::npos; start = end + 2) {
    rows.push_back(Fields(csv.substr(start, end - start)));
  }
  return rows;
}

}  // namespace compras::test

#endif  // COMPRAS_REPORTS_REPORT_OUTPUT_TEST_H_
