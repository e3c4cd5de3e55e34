// The frame every printed purchase report shares: a page heading of fixed
// shape, a body of at most 51 counted lines per page, a form feed between
// pages (none before the first), blank lines that fill the last page, and the
// closing of a run.
//
// A page holds 51 counted body lines (a report may hold fewer: PageLengths):
// PageBreak() is called before each body line that counts; the first line
// after a heading is line 1. A routine that
// must begin a new page at the next body line sets the line counter to 55
// (ForceNewPage); one that wants a block of k lines together tests whether
// the counter plus k exceeds 51 first.
//
// A run that only writes the spreadsheet file prints nothing at all: no
// heading, no body, no form feed, no fill; no print job is even opened. A
// print job is one report run: it opens with the first byte sent and closes
// when the run finishes.
#ifndef COMPRAS_REPORTS_PAGE_FRAME_H_
#define COMPRAS_REPORTS_PAGE_FRAME_H_

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "common/print_helpers.h"
#include "common/system_program.h"
#include "reports/report_selection.h"

namespace compras {

inline constexpr int kBodyLinesPerPage = 51;
// The line counter that makes the next counted line start a new page.
inline constexpr int kStartNewPage = 55;

// What a report's heading is made of (the fixed shape is the frame's).
struct PageHeadingForm {
  int rule_width = 79;        // line 2: this many "═"
  int page_column = 71;       // line 3: "HOJA: ###"
  std::string_view title;     // line 4, in mode 40
  int title_column = 13;
  int centre_width = 79;      // line 5: the company name centred
  // Line 6 after "SISTEMA DE COMPRAS" at column 2 (given by each report).
  std::function<void(PrintLine&)> line6;
  std::array<std::string_view, 3> box;  // lines 7 to 9
  bool box_in_condensed = true;         // line 7 begins with mode 4 (else line 6 has set it)
  bool ends_in_normal = false;          // mode 0 and " " after the box
  bool rule_ends_in_blank = true;       // line 2: mode 0, then " " (else mode 0 alone)
  bool box_ends_in_normal_mode = false; // mode 0 alone after the box (no blank)
  bool normal_line_after_box = false;   // a tenth line: mode 0 and " "
  // Every line but the page number's is the same on every page (line 6
  // reads nothing that changes during the run): those lines are made once.
  bool same_on_every_page = false;
};

// How many counted body lines a page holds (51; 50 in the suggested
// purchase and the last cost change), and the line the fill of the last
// page reaches on the first page and on later ones (57 and 56; 56 and 55 in
// the suggested purchase).
struct PageLengths {
  int body_lines = kBodyLinesPerPage;
  int first_page_fill = 57;
  int later_page_fill = 56;
};

// Line 6 of the item reports' model heading: mode 4, at column 38 the
// warehouse with "ALMACEN: # " and its name, at column 78 the selection with
// "S:##", at column 95 "del: " and the two date texts.
void ModelHeadingLine6(PrintLine& line, const ReportSelection& selection);
// Line 6 of the reports of one movement type (purchases by item in detail,
// by supplier and item): mode 4, at column 28 the movement type's name, at
// column 45 the warehouse with "ALM: # " and its name, at column 73 the
// selection with "S:##", at `dates_column` "del: " and the two date texts.
void TypeHeadingLine6(PrintLine& line, const ReportSelection& selection, int dates_column);

// The page state of one report run (ReportPageState) and its printing.
class ReportPages {
 public:
  // `printing` false: the run only writes the spreadsheet file.
  ReportPages(SystemProgram& program, PageHeadingForm heading, bool printing, PageLengths lengths = {});
  ~ReportPages();
  ReportPages(const ReportPages&) = delete;
  ReportPages& operator=(const ReportPages&) = delete;

  bool printing() const { return printing_; }
  int page() const { return page_; }
  int line_counter() const { return line_counter_; }
  void set_line_counter(int n) { line_counter_ = n; }
  void AddLines(int n) { line_counter_ += n; }
  void ForceNewPage() { line_counter_ = kStartNewPage; }
  bool page_started() const { return page_started_; }
  bool anything_reported() const { return anything_reported_; }
  void MarkReported() { anything_reported_ = true; }

  // ReportPageBreak: counts the coming body line, or starts a new page (a
  // form feed unless it is the first page, the page number, the heading,
  // the counter at 1).
  void PageBreak();
  // The same for a run of `wanted` counted lines (at least one): PageBreak
  // for the first, then as many of the others as the page holds are
  // counted. Returns how many of the run go on this page.
  std::size_t PageBreakForLines(std::size_t wanted);
  // Whether the next PageBreak starts a new page (and prints its heading).
  bool NextLineStartsPage() const { return !page_started_ || line_counter_ >= lengths_.body_lines; }
  // The heading of the current page (nothing when not printing).
  void PrintHeading();

  // A line and its CR LF, an empty line, a form feed as a line of its own;
  // nothing is sent when not printing. The counter is the caller's.
  void Send(const PrintLine& line);
  void Send(std::string_view bytes);
  void EmptyLine() { Send(std::string_view()); }
  // Lines made beforehand, each with its CR LF, sent as they are.
  void SendLines(std::string_view lines);
  // The same for lines none of which takes more than `widest` print
  // positions (a PrintLine's positions() once it is made): they go to the
  // printer's waiting bytes in one copy, no byte of them looked at
  // (Printer::SendLines). A bound is all the caller must know: a line past
  // the printer's width is still broken as Send breaks it.
  //   pages.SendLines(block, widest_of_the_block);
  void SendLines(std::string_view lines, int widest);
  // Lines made straight into the printer's waiting bytes, with no string
  // between (Printer::MakeLines): `make(out)` appends whole lines, each with
  // its CR LF, to `out` and returns the bound of their print positions;
  // `make` is not called when not printing.
  //   pages.MakeLines([&](std::string& out) {
  //     line.Clear(); ... out.append(line.bytes()).append(kLineEnd);
  //     return line.positions();
  //   });
  template <typename Make>
  void MakeLines(Make&& make) {
    if (printing_) program_.ws().printer().MakeLines(std::forward<Make>(make));
  }

  // A closing line that is not counted and that the first line of the
  // last-page fill ends (at once when the fill has no lines): the page
  // reads the same as a line sent before a fill one line shorter.
  void SendEndedByFill(const PrintLine& line);

  // The fill of the last page: 57 minus the counter empty lines on page 1,
  // 56 minus it on later pages (none when that is not positive), or the
  // fill bases of the run's page lengths.
  void FillLastPage();
  // Closes the print job when one was opened.
  void EndJob();

 private:
  SystemProgram& program_;
  PageHeadingForm heading_;
  bool printing_;
  PageLengths lengths_;
  int page_ = 0;
  int line_counter_ = kBodyLinesPerPage;
  bool page_started_ = false;
  bool anything_reported_ = false;
  int ended_by_fill_ = 0;  // lines the fill's first lines end
  // The heading's lines before the page number's line and after it, each
  // with its CR LF; kept from page to page when they are the same.
  std::string heading_top_, heading_rest_;
  int heading_top_widest_ = 0, heading_rest_widest_ = 0;  // the most print positions a line of each takes
  void MakeHeadingLines();
};

// The run's closing (FinishReportPrinting): when something was reported and
// the run prints, the last page is filled and "La impresión terminó,
// Gracias..." shown; then, always, the spreadsheet file is closed, the print
// job ended and the progress box removed. The report has printed its last
// lines and totals before. (The chain restarts after the run.)
// With DoneMessage::kAlways the message is shown also when nothing was
// reported or nothing printed (the reports that scan the documents).
class SpreadsheetExport;
enum class DoneMessage { kWhenReported, kAlways };
void FinishReportPrinting(SystemProgram& program, ReportPages& pages, SpreadsheetExport* file,
                          DoneMessage done = DoneMessage::kWhenReported);

// The start of a run on the screen: the busy notice "Está imprimiendo, Favor
// de esperar...  P=parar " and the print progress box.
void ShowReportRunStarted(SystemProgram& program);

}  // namespace compras

#endif  // COMPRAS_REPORTS_PAGE_FRAME_H_
