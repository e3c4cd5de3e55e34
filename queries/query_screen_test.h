// Whole-screen expectations for the query tests: rows written as UTF-8
// from column 1 (padded to 80 columns), the header of the test company over
// them, a box laid over a list by its columns. Not part of the library (no
// .cc).
#ifndef COMPRAS_QUERIES_QUERY_SCREEN_TEST_H_
#define COMPRAS_QUERIES_QUERY_SCREEN_TEST_H_

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "testkit/testkit.h"

namespace compras::test {

// `cells` (UTF-8) from column 1, blanks to column 80.
inline std::string RowOf(const std::string& cells) {
  const std::string cp = Utf8ToCp437(cells);
  return Cp437ToUtf8(cp + std::string(cp.size() < 80 ? 80 - cp.size() : 0, ' '));
}

// `row` with `text` written over it from column `col` (both UTF-8).
inline std::string Overlay(const std::string& row, int col, const std::string& text) {
  std::string cp = Utf8ToCp437(RowOf(row));
  const std::string over = Utf8ToCp437(text);
  cp.replace(static_cast<std::size_t>(col - 1), over.size(), over);
  return Cp437ToUtf8(cp.substr(0, 80));
}

// The header of every screen of the test company, with `option_title`.
inline std::vector<std::string> HeaderRows(const std::string& option_title) {
  const std::string frame(78, ' ');
  std::string rule;
  for (int i = 0; i < 78; ++i) rule += "═";
  const std::string top = "╔" + rule + "╗";
  const std::string bottom = "╚" + rule + "╝";
  std::string second = Overlay("║" + frame + "║", 3, "15-Mar-2024");
  second = Overlay(second, 31, "SISTEMA DE COMPRAS");
  second = Overlay(second, 59, "(c) Sistema Compras");
  std::string third = Overlay("║" + frame + "║", 3, option_title);
  third = Overlay(third, 32, "EMPRESA DE PRUEBA");
  third = Overlay(third, 61, "Der. reservados");
  return {top, second, third, bottom};
}

// The whole screen: the header, then `rows` from row 5 on, blank rows to 25.
inline std::vector<std::string> WholeScreen(const std::string& option_title, const std::vector<std::string>& rows) {
  std::vector<std::string> all = HeaderRows(option_title);
  all.insert(all.end(), rows.begin(), rows.end());
  all.resize(25);
  return all;
}

inline void ExpectScreen(const testkit::HeadlessSession& s, const std::vector<std::string>& rows) {
  ASSERT_EQ(rows.size(), 25u);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(s.Row(row), RowOf(rows[static_cast<std::size_t>(row - 1)])) << "row " << row;
}

// The list rows first..last are in 15 on 7 but the highlighted one, in 15
// on 1, from column `from` to column `to`.
inline void ExpectHighlight(const testkit::HeadlessSession& s, int first, int last, int highlighted, int from = 2,
                            int to = 79) {
  for (int row = first; row <= last; ++row) {
    for (int col : {from, to}) {
      EXPECT_EQ(s.AttrAt(row, col), row == highlighted ? Attr(15, 1) : Attr(15, 7)) << row << "," << col;
    }
  }
}

// Printed lines compared one by one, so that a failure names the line.
inline void ExpectLines(const std::vector<std::string>& actual, const std::vector<std::string>& expected) {
  EXPECT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
    EXPECT_EQ(actual[i], expected[i]) << "line " << i + 1;
  }
}

}  // namespace compras::test

#endif  // COMPRAS_QUERIES_QUERY_SCREEN_TEST_H_
