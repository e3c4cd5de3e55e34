/*
 * Numbers the pages of a report run, puts a heading at the start of each and passes the run's
 * lines to the printer. A caller announces a counted body line with PageBreak, which moves the
 * counter or opens a page, and then sends the line itself; sending leaves the counter as it is.
 * Page and counter move the same way whether the run prints or not, since the printing flag is
 * tested where bytes would go out. FinishReportPrinting comes last, because the fill depends on
 * the final page and counter.
 */
#include "reports/page_frame.h"

#include <algorithm>
#include <climits>

#include "common/masks.h"
#include "common/messages.h"
#include "common/screen_frame.h"
#include "platform/cp437.h"
#include "reports/spreadsheet.h"

namespace compras {

namespace {

constexpr char kDoubleRule = static_cast<char>(0xCD);  // ═

}  // namespace

void ModelHeadingLine6(PrintLine& line, const ReportSelection& s) {
  line.Mode(kPrintModeCondensed);
  line.At(38, FormatMask("ALMACEN: # ", s.warehouse)).Text(s.warehouse_name);
  line.At(78, FormatMask("S:##", s.selection));
  line.At(95, "del: ").Text(s.date_from_text).Text(" al ").Text(s.date_to_text);
}

void TypeHeadingLine6(PrintLine& line, const ReportSelection& s, int dates_column) {
  line.Mode(kPrintModeCondensed);
  line.At(28, s.movement_type_name);
  line.At(45, FormatMask("ALM: # ", s.warehouse)).Text(s.warehouse_name);
  line.At(73, FormatMask("S:##", s.selection));
  line.At(dates_column, "del: ").Text(s.date_from_text).Text(" al ").Text(s.date_to_text);
}

ReportPages::ReportPages(SystemProgram& program, PageHeadingForm heading, bool printing, PageLengths lengths)
    : program_(program), heading_(std::move(heading)), printing_(printing), lengths_(lengths) {}

ReportPages::~ReportPages() = default;

void ReportPages::PageBreak() {
  // With 51 body lines, a counter at 50 becomes 51 and the line still fits; at 51 the next call
  // opens a page and the counter restarts at 1, which already counts the coming line.
  if (!NextLineStartsPage()) {
    ++line_counter_;
    return;
  }
  if (page_started_) {
    // Goes out through Send, so the form feed carries a CR LF and later pages hold one line more
    // than the first.
    Send(kFormFeed);
  } else {
    page_started_ = true;
  }
  // Raised before the heading is made, as the heading prints this number.
  ++page_;
  PrintHeading();
  line_counter_ = 1;
}

std::size_t ReportPages::PageBreakForLines(std::size_t wanted) {
  PageBreak();
  // Counter 48 and 10 lines wanted: PageBreak makes it 49, the room is 2, the counter ends at 51
  // and 3 is returned; the other 7 need another call. A `wanted` of 0 would wrap round in the
  // subtraction below and use up the page.
  const auto room = static_cast<std::size_t>(std::max(0, lengths_.body_lines - line_counter_));
  const std::size_t more = std::min(wanted - 1, room);
  line_counter_ += static_cast<int>(more);
  return 1 + more;
}

void ReportPages::PrintHeading() {
  if (!printing_) return;
  if (heading_top_.empty() || !heading_.same_on_every_page) MakeHeadingLines();
  const SignOnValues& sign_on = program_.sign_on;
  SendLines(heading_top_, heading_top_widest_);
  Send(PrintLine()
           .At(2, "FECHA: ")
           .Text(sign_on.work_day + "-" + sign_on.work_month + "-" + sign_on.work_year)
           .At(heading_.page_column, FormatMask("HOJA: ###", page_)));
  SendLines(heading_rest_, heading_rest_widest_);
}

void ReportPages::MakeHeadingLines() {
  const SignOnValues& sign_on = program_.sign_on;
  // Both adders write through these two pointers; turning them to the second pair further down
  // splits the heading round the page number's line.
  std::string* out = &heading_top_;
  int* widest = &heading_top_widest_;
  // A line made as a PrintLine knows its print positions; one given as it
  // is takes no more than its bytes.
  auto add_line = [&out, &widest](const PrintLine& line) {
    out->append(line.bytes()).append(kLineEnd);
    *widest = std::max(*widest, line.positions());
  };
  auto add = [&out, &widest](std::string_view bytes) {
    out->append(bytes).append(kLineEnd);
    *widest = std::max(*widest, static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX)));
  };
  heading_top_.clear();
  heading_rest_.clear();
  // The adders only ever raise the widths, so a remade heading must start again from 0.
  heading_top_widest_ = heading_rest_widest_ = 0;
  add_line(PrintLine().Mode(kPrintModeEmphasized).Text(" "));
  PrintLine rule(std::string(static_cast<std::size_t>(heading_.rule_width), kDoubleRule));
  rule.Mode(kPrintModeNormal);
  if (heading_.rule_ends_in_blank) rule.Text(" ");
  add_line(rule);
  // The page number's line is made for each page.
  out = &heading_rest_;
  widest = &heading_rest_widest_;
  add_line(PrintLine().Mode(kPrintModeDoubleWidthEmphasized).At(heading_.title_column, heading_.title));
  add_line(PrintLine()
               .Mode(kPrintModeNormal)
               .At(CentreColumn(sign_on.company_name, heading_.centre_width), sign_on.company_name));
  PrintLine line6;
  line6.At(2, "SISTEMA DE COMPRAS");
  if (heading_.line6) heading_.line6(line6);
  add_line(line6);
  if (heading_.box_in_condensed) {
    add_line(PrintLine().Mode(kPrintModeCondensed).Text(heading_.box[0]));
  } else {
    add(heading_.box[0]);
  }
  add(heading_.box[1]);
  // When both flags are set, this one wins and the blank is printed.
  if (heading_.ends_in_normal) {
    add_line(PrintLine(heading_.box[2]).Mode(kPrintModeNormal).Text(" "));
  } else if (heading_.box_ends_in_normal_mode) {
    add_line(PrintLine(heading_.box[2]).Mode(kPrintModeNormal));
  } else {
    add(heading_.box[2]);
  }
  if (heading_.normal_line_after_box) add_line(PrintLine().Mode(kPrintModeNormal).Text(" "));
}

void ReportPages::Send(const PrintLine& line) {
  // The line knows its print positions: it goes in with its CR LF at once.
  MakeLines([&line](std::string& out) {
    out.append(line.bytes()).append(kLineEnd);
    return line.positions();
  });
}

void ReportPages::Send(std::string_view bytes) {
  // No byte takes more than one print position: its size bounds the line.
  const auto widest = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX));
  MakeLines([bytes, widest](std::string& out) {
    out.append(bytes).append(kLineEnd);
    return widest;
  });
}

void ReportPages::SendLines(std::string_view lines) {
  if (!printing_) return;
  program_.ws().printer().Send(lines);
}

void ReportPages::SendLines(std::string_view lines, int widest) {
  if (!printing_) return;
  program_.ws().printer().SendLines(lines, widest);
}

void ReportPages::SendEndedByFill(const PrintLine& line) {
  if (!printing_) return;
  Send(line);
  // FillLastPage starts its count here. On page 1 with the counter at 10 the fill is 47, so one
  // closing line leaves 46 empty lines.
  ++ended_by_fill_;
}

void ReportPages::FillLastPage() {
  const int fill = (page_ == 1 ? lengths_.first_page_fill : lengths_.later_page_fill) - line_counter_;
  for (int i = ended_by_fill_; i < fill; ++i) EmptyLine();
}

void ReportPages::EndJob() {
  // The test lets the closing be asked for repeatedly, as FinishReportPrinting does.
  Printer& printer = program_.ws().printer();
  if (printer.job_open()) printer.Close();
}

void FinishReportPrinting(SystemProgram& program, ReportPages& pages, SpreadsheetExport* file, DoneMessage done) {
  if (pages.anything_reported() && pages.printing()) {
    pages.FillLastPage();
    pages.EndJob();
    ShowDonePrinting(program.ws());
  } else if (done == DoneMessage::kAlways) {
    pages.EndJob();
    ShowDonePrinting(program.ws());
  }
  if (file != nullptr) file->Close();
  pages.EndJob();
  ClearPrintProgressBox(program.screen());
}

void ShowReportRunStarted(SystemProgram& program) {
  ShowBusyPrinting(program.ws());
  ShowPrintProgressBox(program.screen());
}

}  // namespace compras
