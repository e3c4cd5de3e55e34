/*
 * Runs the question-and-answer part of a report: each prompt edits one field, checks the entry,
 * stores it in the shared selection and repaints the field. RunSelectionChain walks a table of
 * such prompts and turns the Step each one returns into a move forward, back, to the start or out.
 * A prompt loops on a refused entry, so it returns only with an accepted answer or a step back.
 * Answers stay in the selection between visits, which lets most prompts offer the former entry
 * again. Order matters for the ranges: the upper item and supplier prompts compare against what
 * the lower ones stored.
 */
#include "reports/selection_steps.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "common/colors.h"
#include "common/data_files.h"
#include "common/dates.h"
#include "common/file_set.h"
#include "common/item_check.h"
#include "common/item_code.h"
#include "common/locked_update.h"
#include "common/masks.h"
#include "common/messages.h"
#include "common/numeric_value.h"
#include "common/print_helpers.h"
#include "common/records/title_record.h"
#include "common/screen_frame.h"
#include "common/screen_save.h"
#include "common/supplier_search.h"
#include "platform/cp437.h"
#include "reports/spreadsheet.h"

namespace compras {

namespace {

constexpr std::string_view kSystemTitle = "SISTEMA DE COMPRAS";
// These names are stored in the selection with their trailing blanks. The asserts below stop the
// build if an edit to a literal changes its width.
constexpr std::string_view kGeneralWarehouse = "ALMACEN GENERAL     ";
constexpr std::string_view kAllWarehouses = "TODOS               ";
constexpr std::string_view kFirstItemName = "PRIMERO                       ";
constexpr std::string_view kLastItemName = "ULTIMO                        ";
// Stands for record 1, which AskReportItemFrom stores along with this code when the entry is
// empty.
constexpr std::string_view kFirstItemCode = "1010001";
constexpr std::string_view kAllSelections = "Todos  ";
static_assert(kGeneralWarehouse.size() == 20 && kAllWarehouses.size() == 20);
static_assert(kFirstItemName.size() == 30 && kLastItemName.size() == 30);

// Cuts or fills the text to exactly len characters, so "24" with len 4 becomes "24" and two
// blanks. A negative len counts as 0 and gives an empty string.
std::string Padded(std::string_view text, int len) {
  std::string out(text.substr(0, static_cast<std::size_t>(std::max(len, 0))));
  out.resize(static_cast<std::size_t>(std::max(len, 0)), ' ');
  return out;
}

// An empty text is blank too, since the search then finds nothing.
bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The previous entry, or an empty text while it is blank.
std::string PreviousEntry(std::string_view entry) { return IsBlank(entry) ? std::string() : std::string(entry); }

// Esc and Up mean the same in every prompt here: leave the question without taking what was typed.
bool GoesBack(const EditResult& r) { return r.key == kEsc || r.key == kUp; }

// The line editor on the prompt's field, in the typing colour.
EditResult Edit(ReportScreen& s, const PromptForm& p, std::string& text) {
  s.screen().SetAttr(kInput);
  return LineEditor(s.ws(), p.field.col, p.field.row, p.field.len, text, p.kind);
}

// A whole number in lo..hi, or 0.
int WholeIn(double value, int lo, int hi) {
  // The range is tested before the cast, so the cast cannot overflow. With 1..9, the values 12 and
  // 2.5 both give 0. When lo is 0 the result 0 is ambiguous, and the caller has to tell a real
  // zero from a refusal itself.
  if (value < lo || value > hi || value != std::floor(value)) return 0;
  return static_cast<int>(value);
}

// The title file is open on channel 16 while the warehouse is asked.
RecordFile& Titles(SystemProgram& program) {
  // The file is opened only when the channel is closed, so a repeated question and the list box
  // share one open file. AskReportWarehouse closes it on both of its ways out.
  if (!program.channels().IsOpen(kTitleFileChannel)) return OpenTitleFile(program);
  return program.channels()[kTitleFileChannel];
}

}  // namespace

// --- Fields ------------------------------------------------------------------------------

void ClearSelField(Screen& screen, const SelField& field, std::string_view blank) {
  // The entry cells take the blank pattern, such as "aammdd" for a date, cut or filled to the
  // field's length. A text_len of 0 marks a field with no descriptive part beside it.
  screen.SetAttr(kMessage);
  screen.PrintAt(field.row, field.col, Padded(blank, field.len));
  if (field.text_len > 0) {
    screen.SetAttr(kFace);
    screen.PrintAt(field.row, field.text_col, std::string(static_cast<std::size_t>(field.text_len), ' '));
  }
  screen.SetAttr(kNormal);
}

// Both parts are painted at their full width, so a short value wipes out the rest of a longer one
// shown before.
void ShowSelField(Screen& screen, const SelField& field, std::string_view value, std::string_view text) {
  screen.SetAttr(kMessage);
  screen.PrintAt(field.row, field.col, Padded(value, field.len));
  if (field.text_len > 0) {
    screen.SetAttr(kFace);
    screen.PrintAt(field.row, field.text_col, Padded(text, field.text_len));
  }
  screen.SetAttr(kNormal);
}

// --- Screen and setup ----------------------------------------------------------------------

void DrawSelectionScreen(SystemProgram& program, std::string_view option_title,
                         std::span<const ScreenLabel> labels) {
  // The background goes first because it would cover the rest. DrawHeader is handed only the
  // program, so both titles are set there before it is called.
  PaintBackground(program.ws());
  program.system_title = std::string(kSystemTitle);
  program.option_title = std::string(option_title);
  DrawHeader(program);
  Screen& screen = program.screen();
  screen.SetAttr(kShadow);
  for (const ScreenLabel& label : labels) screen.PrintAt(label.row, label.col, label.text);
  screen.SetAttr(kNormal);
}

void ReportSetup(ReportScreen& s, bool load_names) {
  // The selection names lie outside the selection, so this reset leaves them alone and a call
  // without load_names keeps those loaded earlier.
  s.selection.Reset();
  if (!load_names) return;
  for (int n = 1; n <= kFlaggedSelectionCount; ++n) {
    SelectionNameRecord record = ReadSelectionName(s.program(), n);
    // Selection n is kept at index n - 1. A record not in use leaves blanks as wide as the name
    // field, not an empty string.
    s.selection_names[static_cast<std::size_t>(n - 1)] =
        record.InUse() ? record.name.str() : std::string(record.name.size(), ' ');
  }
}

// --- The chain ---------------------------------------------------------------------------------

void RunSelectionChain(std::span<const ChainStep> steps, const std::function<void()>& restart) {
  // The restart callback runs before the first question, on every return to the start except
  // Back::kFirst, and once even when there are no steps. The loop ends on Step::kEnd, or on a step
  // back from an entry marked Back::kEnd.
  restart();
  std::size_t i = 0;
  while (i < steps.size()) {
    switch (steps[i].ask()) {
      case Step::kNext:
        // Accepting the last answer begins a new round. With three steps, kNext at index 2 makes i
        // equal to 3, so restart runs and index 0 is asked.
        if (++i == steps.size()) {
          restart();
          i = 0;
        }
        break;
      case Step::kBack:
        switch (steps[i].back) {
          case Back::kPrevious:
            // At the first step there is nothing before it, so the same question is asked again.
            if (i > 0) --i;
            break;
          case Back::kRestart:
            restart();
            i = 0;
            break;
          case Back::kEnd:
            return;
          case Back::kFirst:
            // Unlike kRestart, this returns to the first question without calling restart, so the
            // answers given so far stay.
            i = 0;
            break;
        }
        break;
      case Step::kRestart:
        restart();
        i = 0;
        break;
      case Step::kEnd:
        return;
    }
  }
}

// --- The prompts ---------------------------------------------------------------------------------

Step AskReportWarehouse(ReportScreen& s, const WarehousePrompt& p) {
  // The list box covers part of the screen only during the edit and is removed before the key is
  // looked at, so no way out leaves it standing. The selection is not touched until a name has
  // been found, so a refused entry keeps the former warehouse.
  SystemProgram& program = s.program();
  ReportSelection& sel = s.selection;
  for (;;) {
    ShowFieldHelp(s.ws(), p.prompt.help);
    RecordFile& titles = Titles(program);
    ShowWarehouseListBox(program);
    std::string text;
    EditResult r = Edit(s, p.prompt, text);
    RestoreScreenBuffer(program);
    if (GoesBack(r)) {
      program.channels().Close(kTitleFileChannel);
      return Step::kBack;
    }
    int n = WholeIn(NumericValue(text), 0, kWarehouseCount);
    // WholeIn gives 0 for a zero and for a refused value alike, and this flag separates them. An
    // entry of 0 gives n = 0 and numbered true; 2.5 gives n = 0 and numbered false, which leaves
    // the name unset and ends in the error below.
    bool numbered = NumericValue(text) == 0 || n != 0;
    std::optional<std::string> name;
    if (numbered && n == 0 && p.zero == ZeroWarehouse::kGeneral) {
      n = 1;
      name = std::string(kGeneralWarehouse);
    } else if (numbered && n == 0 && p.zero == ZeroWarehouse::kAll) {
      // Here n stays 0, and warehouse 0 in the selection stands for all of them.
      name = std::string(kAllWarehouses);
    } else if (numbered) {
      if (n == 0) {  // ZeroWarehouse::kFirstNamed
        n = 1;
        // Under the record's lock, and only while the title is still blank:
        // a name another workstation wrote meanwhile is kept.
        UpdateRecord<TitleRecord>(titles, WarehouseTitleRecordNumber(1), [](TitleRecord& first) {
          if (!first.IsBlank()) return false;
          first.title.Set("GENERAL");
          return true;
        });
      }
      // The read comes after the update above, so a title just written for warehouse 1 is the one
      // found. If no name comes back, the number is refused like an invalid one.
      name = ReadWarehouseName(titles, n);
    }
    if (!name) {
      ShowErrorInvalid(s.ws());
      continue;
    }
    sel.warehouse = n;
    sel.warehouse_name = *name;
    // Warehouse 0 is shown as a blank next to its name, not as the digit 0.
    ShowSelField(s.screen(), p.prompt.field, n == 0 ? std::string(" ") : FormatMask("#", n), sel.warehouse_name);
    program.channels().Close(kTitleFileChannel);
    return Step::kNext;
  }
}

namespace {

// One end of the item range: the code shown, its name and its record.
struct ItemEnd {
  // The members are references, so AskItemEnd writes straight into the selection. The empty-entry
  // defaults use the same type, bound to locals of the caller that outlive the call.
  std::string& code;
  std::string& name;
  std::uint64_t& record;
};

// The item prompts: the entry (typed, or picked with F8 by name with the
// search text in the field's text part), its check, or the empty entry's
// end of the range. `lowest` is the least record accepted.
Step AskItemEnd(ReportScreen& s, const PromptForm& p, ItemEnd end, const ItemEnd& empty, std::uint64_t lowest,
                bool paint_on_back) {
  // Nothing is written to the end until an entry passes, so after a refusal the editor offers the
  // last accepted code, not the refused one.
  SystemProgram& program = s.program();
  for (;;) {
    ShowFieldHelp(s.ws(), p.help);
    std::string text = PreviousEntry(end.code);
    EditResult r = Edit(s, p, text);
    if (GoesBack(r)) {
      // Going back may leave half-typed text in the field; this puts the stored code and name
      // back. The lower item prompt passes false and repaints nothing.
      if (paint_on_back) ShowSelField(s.screen(), p.field, end.code, end.name);
      return Step::kBack;
    }
    if (r.key == kF8) {
      PickResult pick = SearchItemByName(program, s.item_search, p.field.row, p.field.text_col);
      if (!pick.picked) continue;
      // A picked code takes the place of the typed text and goes through the same checks as a
      // typed one.
      text = pick.code;
    }
    if (text.empty()) {
      // The default end is taken as it is, with no lookup and no comparison with lowest.
      end.code = empty.code;
      end.name = empty.name;
      end.record = empty.record;
    } else {
      const bool invalid = ValidateItemCode(text, program.dims, s.screen());
      // The reports take a code whose slot is free; a prompt that requires an
      // item refuses it.
      const ItemLookup lookup = invalid ? ItemLookup{} : ReadItemByCode(program, text);
      // If the lower end is record 120, a code at record 119 is refused and one at 120 is
      // accepted, so a range may hold a single item. The lookup is skipped for a malformed code.
      if (invalid || lookup.record_number < lowest || (p.require_item && lookup.missing)) {
        ShowErrorInvalid(s.ws());
        continue;
      }
      end.code = text;
      end.name = lookup.item.name.str();
      end.record = lookup.record_number;
    }
    ShowSelField(s.screen(), p.field, end.code, end.name);
    return Step::kNext;
  }
}

}  // namespace

Step AskReportItemFrom(ReportScreen& s, const PromptForm& p) {
  ReportSelection& sel = s.selection;
  std::string code(kFirstItemCode), name(kFirstItemName);
  std::uint64_t record = 1;
  // A lowest record of 0 excludes nothing, because record numbers are unsigned.
  return AskItemEnd(s, p, {sel.item_from, sel.item_from_name, sel.item_from_record}, {code, name, record}, 0, false);
}

Step AskReportItemTo(ReportScreen& s, const PromptForm& p) {
  ReportSelection& sel = s.selection;
  const ItemDimensions& dims = s.program().dims;
  // The upper default is computed from the installation's item dimensions: the highest code,
  // paired with the slot count as its record. The prompt also needs item_from_record, so the lower
  // end has to be asked first.
  std::string code = HighestItemCode(dims, 1), name(kLastItemName);
  std::uint64_t record = ItemSlotCount(dims);
  return AskItemEnd(s, p, {sel.item_to, sel.item_to_name, sel.item_to_record}, {code, name, record},
                    sel.item_from_record, true);
}

Step AskReportDate(ReportScreen& s, const PromptForm& p, std::string& date, std::string& text,
                   DateDefault empty_default) {
  // The typed text is moved into date before it is checked, so after a refusal the editor offers
  // that same text for correction.
  for (;;) {
    ShowFieldHelp(s.ws(), p.help);
    std::string entry = PreviousEntry(date);
    EditResult r = Edit(s, p, entry);
    if (GoesBack(r)) {
      ShowSelField(s.screen(), p.field, date, text);
      return Step::kBack;
    }
    if (!entry.empty()) {
      // There are three cases. A typed entry replaces the date. An emptied field over a stored
      // date keeps the stored one. Only an empty field over a blank date takes the default.
      date = entry;
    } else if (IsBlank(date)) {
      const std::string today = s.ws().clock().TodayShort();
      // With today as "240315", kToday gives "240315", and the other default keeps the year and
      // gives "240101".
      date = empty_default == DateDefault::kToday ? today : today.substr(0, 2) + "0101";
    }
    if (ValidateDate(date).err_flag) {
      ShowErrorInvalid(s.ws());
      continue;
    }
    text = ReportDateText(date);
    ShowSelField(s.screen(), p.field, date, text);
    return Step::kNext;
  }
}

Step AskReportDateFrom(ReportScreen& s, const PromptForm& p) {
  // With both fields blank, the defaults of this prompt and the next one cover the current year
  // from its first day to today.
  return AskReportDate(s, p, s.selection.date_from, s.selection.date_from_text, DateDefault::kFirstOfYear);
}

Step AskReportDateTo(ReportScreen& s, const PromptForm& p) {
  return AskReportDate(s, p, s.selection.date_to, s.selection.date_to_text, DateDefault::kToday);
}

namespace {

// The selection and totals prompts: a number 1 to 18 with its name, or the
// empty entry's meaning; the selection box is shown during the edit.
struct SelectionAnswer {
  // The number and the typed text are kept apart, so the next visit offers the entry as it was
  // typed while the report works with the number.
  int& number;
  std::string& name;
  std::string& entry;
};

Step AskSelectionNumber(ReportScreen& s, const PromptForm& p, SelectionAnswer a, std::string_view empty_name) {
  for (;;) {
    ShowFieldHelp(s.ws(), p.help);
    ShowSelectionListBox(s.program());
    std::string text = PreviousEntry(a.entry);
    EditResult r = Edit(s, p, text);
    // The box is removed before any branch, since going back, a refusal and an accepted answer all
    // repaint or print on the screen below it.
    RestoreScreenBuffer(s.program());
    if (GoesBack(r)) {
      ShowSelField(s.screen(), p.field, FormatMask("##", a.number), a.name);
      return Step::kBack;
    }
    if (text.empty()) {
      // Number 0 means that no selection was given; what that implies is told by the name the
      // caller passes in.
      a.number = 0;
      a.name = std::string(empty_name);
      // The entry is stored as blanks as wide as the field, which PreviousEntry turns back into an
      // empty text on the next visit.
      a.entry = std::string(static_cast<std::size_t>(p.field.len), ' ');
    } else {
      int n = WholeIn(NumericValue(text), 1, kFlaggedSelectionCount);
      if (n == 0) {
        ShowErrorInvalid(s.ws());
        continue;
      }
      a.number = n;
      a.name = ReadSelectionName(s.program(), n).name.str();
      a.entry = text;
    }
    ShowSelField(s.screen(), p.field, FormatMask("##", a.number), a.name);
    return Step::kNext;
  }
}

}  // namespace

Step AskReportSelection(ReportScreen& s, const PromptForm& p) {
  ReportSelection& sel = s.selection;
  return AskSelectionNumber(s, p, {sel.selection, sel.selection_name, sel.selection_entry}, kAllSelections);
}

Step AskSelectionTotals(ReportScreen& s, const PromptForm& p) {
  ReportSelection& sel = s.selection;
  // The number is a count here, not a single selection: 10 asks for the totals of selections 1 to
  // 10. An empty entry stores 0 and an empty name, for no totals.
  return AskSelectionNumber(s, p, {sel.totals_count, sel.totals_name, sel.totals_entry}, "");
}

namespace {

constexpr std::string_view kFirstSupplierName = "PRIMERO                       ";
constexpr std::string_view kLastSupplierName = "ULTIMO                        ";
static_assert(kFirstSupplierName.size() == 30 && kLastSupplierName.size() == 30);

// What the text of a supplier prompt names.
struct SupplierEnd {
  // A number out of range and a number whose record is not in use are kept apart because each has
  // its own message. The default outcome is kInvalid, so a plain SupplierEnd{} is a refusal.
  enum Outcome { kTaken, kInvalid, kFreed };
  Outcome outcome = kInvalid;
  int number = 0;
  std::string name;
};

// Supplier n, already checked to lie within the capacity, by its record.
SupplierEnd SupplierInUse(SystemProgram& program, int n) {
  const SupplierRecord record = ReadSupplier(program, n);
  // Only the outcome is set here; the number stays 0 and the name empty, and neither is read for a
  // freed supplier.
  if (!record.InUse()) return {SupplierEnd::kFreed};
  return {SupplierEnd::kTaken, n, record.name.str()};
}

// Every supplier prompt: the line editor on the last text typed (`entry`,
// empty while it is blank), F8 by name with the window's name cell in the
// field's text part (channel 22 closed after it; the picked number becomes
// the text, no pick asks again), then `check(text, capacity)` with the
// capacity read by `capacity()` as the prompt is asked. An invalid text shows
// "Invalido...", a freed supplier "No existe...", and the prompt is asked
// again. Nothing on Esc or Up.
template <class Capacity, class Check>
std::optional<SupplierEnd> AskSupplierNumber(ReportScreen& s, const PromptForm& p, std::string& entry,
                                             Capacity&& capacity, Check&& check) {
  SystemProgram& program = s.program();
  for (;;) {
    ShowFieldHelp(s.ws(), p.help);
    // The capacity is asked for on every pass, so a caller that reads the company record in its
    // callback sees a change made between two attempts.
    const int cap = capacity();
    std::string text = PreviousEntry(entry);
    EditResult r = Edit(s, p, text);
    if (GoesBack(r)) return std::nullopt;
    if (r.key == kF8) {
      const SupplierPick pick = SearchSupplierByName(program, {p.field.row, p.field.text_col}, cap);
      program.channels().Close(kSupplierNameIndex.channel);
      if (!pick.picked) continue;
      text = std::to_string(pick.supplier());
    }
    // The text is stored before the check, so a refused number is offered again for correction.
    // Going back returns earlier and leaves the entry as it was.
    entry = text;
    SupplierEnd end = check(text, cap);
    if (end.outcome == SupplierEnd::kTaken) return end;
    if (end.outcome == SupplierEnd::kFreed) {
      ShowErrorNotFound(s.ws());
    } else {
      ShowErrorInvalid(s.ws());
    }
  }
}

int ReadSupplierCapacity(SystemProgram& program) {
  // A negative capacity is raised to 0. The range 1..0 is then empty, and WholeIn refuses every
  // number.
  return std::max(0, static_cast<int>(ReadCompanyRecord(program).supplier_capacity.get()));
}

}  // namespace

Step AskReportSupplier(ReportScreen& s, const SupplierPrompt& p) {
  SystemProgram& program = s.program();
  ReportSelection& sel = s.selection;
  const SelField& field = p.prompt.field;
  std::optional<SupplierEnd> end = AskSupplierNumber(
      s, p.prompt, sel.supplier_entry, [&] { return ReadSupplierCapacity(program); },
      [&](const std::string& text, int capacity) {
        const double value = NumericValue(text);
        // Supplier 0 means all of them. An empty entry gives it in every report, a typed 0 only
        // where the prompt allows it; elsewhere the 0 falls through to the range 1..capacity and
        // is refused.
        if (text.empty() || (value == 0 && p.typed_zero_is_all)) {
          return SupplierEnd{SupplierEnd::kTaken, 0, std::string(p.all_name)};
        }
        const int n = WholeIn(value, 1, capacity);
        return n == 0 ? SupplierEnd{} : SupplierInUse(program, n);
      });
  if (!end) return Step::kBack;
  sel.supplier = end->number;
  sel.supplier_name = end->name;
  // Only the number goes through ShowSelField. The name is printed separately at its own length,
  // not padded or cut to the field's text width.
  ShowSelField(s.screen(), {field.row, field.col, field.len}, FormatMask("####", sel.supplier));
  s.screen().SetAttr(kFace);
  s.screen().PrintAt(field.row, field.text_col, sel.supplier_name);
  s.screen().SetAttr(kNormal);
  return Step::kNext;
}

namespace {

// A supplier from or to taken: painted, the number and the name shown.
Step TakeSupplierEnd(ReportScreen& s, const PromptForm& p, const std::optional<SupplierEnd>& end, int& number,
                     std::string& name) {
  // On a step back the stored number, the name and the field stay as they were.
  if (!end) return Step::kBack;
  number = end->number;
  name = end->name;
  ShowSelField(s.screen(), p.field, FormatMask("####", number), name);
  return Step::kNext;
}

}  // namespace

Step AskReportSupplierFrom(ReportScreen& s, const PromptForm& p) {
  ReportSelection& sel = s.selection;
  // The capacity is stored in the selection because AskReportSupplierTo takes it from there
  // instead of reading it again. This prompt therefore has to run before that one.
  sel.supplier_capacity = ReadSupplierCapacity(s.program());
  // The entry is local, so each visit starts with an empty field, while a refused text is still
  // offered again within the visit.
  std::string entry;
  const std::optional<SupplierEnd> end = AskSupplierNumber(
      s, p, entry, [&] { return sel.supplier_capacity; },
      [&](const std::string& text, int capacity) {
        // The default is supplier 1, taken without looking at its record. A typed 0 is not a
        // default here and is refused by the range check.
        if (text.empty()) return SupplierEnd{SupplierEnd::kTaken, 1, std::string(kFirstSupplierName)};
        const int n = WholeIn(NumericValue(text), 1, capacity);
        return n == 0 ? SupplierEnd{} : SupplierInUse(s.program(), n);
      });
  return TakeSupplierEnd(s, p, end, sel.supplier_from, sel.supplier_from_name);
}

Step AskReportSupplierTo(ReportScreen& s, const PromptForm& p) {
  ReportSelection& sel = s.selection;
  const std::optional<SupplierEnd> end = AskSupplierNumber(
      s, p, sel.supplier_to_entry, [&] { return sel.supplier_capacity; },
      [&](const std::string& text, int capacity) {
        const double value = NumericValue(text);
        // Zero and the capacity itself both mean the end of the range, and no record is read for
        // them. With a capacity of 500 and a lower end of 120, "0" and "500" give 500, "119" and
        // "501" are invalid, and "120" is accepted if its record is in use.
        if (value == 0 || value == capacity) {
          return SupplierEnd{SupplierEnd::kTaken, capacity, std::string(kLastSupplierName)};
        }
        const int n = WholeIn(value, 1, capacity);
        return n == 0 || n < sel.supplier_from ? SupplierEnd{} : SupplierInUse(s.program(), n);
      });
  return TakeSupplierEnd(s, p, end, sel.supplier_to, sel.supplier_to_name);
}

Step AskSpreadsheetOnly(ReportScreen& s, const PromptForm& p, int report_code) {
  ReportSelection& sel = s.selection;
  for (;;) {
    ShowFieldHelp(s.ws(), p.help);
    // The notice stands on the screen only during the edit, and the restore after the edit removes
    // it before the answer is looked at.
    ShowCsvExportNotice(s.program(), report_code);
    std::string text = PreviousEntry(sel.spreadsheet_choice);
    EditResult r = Edit(s, p, text);
    RestoreScreenBuffer(s.program());
    if (GoesBack(r)) {
      ShowSelField(s.screen(), p.field, sel.spreadsheet_choice);
      return Step::kBack;
    }
    // The default is put in before the check, so the choice stored is "1" or "2" and never empty.
    if (text.empty()) text = "2";
    if (text != "1" && text != "2") {
      ShowErrorInvalid(s.ws());
      continue;
    }
    sel.spreadsheet_choice = text;
    ShowSelField(s.screen(), p.field, sel.spreadsheet_choice);
    return Step::kNext;
  }
}

Step AskMovementType(ReportScreen& s, const PromptForm& p, const MovementTypeNames& names) {
  ReportSelection& sel = s.selection;
  for (;;) {
    ShowFieldHelp(s.ws(), p.help);
    std::string text = PreviousEntry(sel.movement_type);
    EditResult r = Edit(s, p, text);
    if (GoesBack(r)) {
      ShowSelField(s.screen(), p.field, sel.movement_type, sel.movement_type_name);
      return Step::kBack;
    }
    std::string_view name;
    if (text.empty()) {
      // An empty entry is stored as "C", just like a typed one, but with its own name. On the next
      // visit the editor offers that "C", and accepting it gives the purchases name instead.
      text = "C";
      name = names.empty;
    } else if (text == "C") {
      name = names.purchases;
    } else if (text == "E") {
      name = names.entries;
    } else if (text == "G") {
      name = names.returns;
    } else {
      ShowErrorInvalid(s.ws());
      continue;
    }
    sel.movement_type = text;
    sel.movement_type_name = std::string(name);
    ShowSelField(s.screen(), p.field, sel.movement_type, sel.movement_type_name);
    return Step::kNext;
  }
}

Step AskYesNo(ReportScreen& s, const PromptForm& p, std::string& answer, std::string_view empty_answer) {
  for (;;) {
    ShowFieldHelp(s.ws(), p.help);
    std::string text = PreviousEntry(answer);
    EditResult r = Edit(s, p, text);
    if (GoesBack(r)) {
      ShowSelField(s.screen(), p.field, answer);
      return Step::kBack;
    }
    // The default passes the same check as a typed answer, so a caller has to give "SI" or "NO"
    // here, or an empty entry is refused.
    if (text.empty()) text = std::string(empty_answer);
    if (text != "SI" && text != "NO") {
      ShowErrorInvalid(s.ws());
      continue;
    }
    answer = text;
    ShowSelField(s.screen(), p.field, answer);
    return Step::kNext;
  }
}

Step AskNumberedChoice(ReportScreen& s, const PromptForm& p, const NumberedChoice& choice) {
  // The number of names sets the highest choice. At least one name is needed, because an empty
  // entry picks the first without a range check.
  const int count = static_cast<int>(choice.names.size());
  for (;;) {
    ShowFieldHelp(s.ws(), p.help);
    if (choice.selection_box) ShowSelectionListBox(s.program());
    std::string text = PreviousEntry(choice.entry);
    EditResult r = Edit(s, p, text);
    if (choice.selection_box) RestoreScreenBuffer(s.program());
    if (GoesBack(r)) return Step::kBack;
    const double value = NumericValue(text);
    // With three names, an empty entry gives 1, "3" gives 3, and "4" is refused. A typed 0 gives 1
    // if zero_is_first is set and is refused otherwise.
    int n = text.empty() || (value == 0 && choice.zero_is_first) ? 1 : WholeIn(value, 1, count);
    if (n == 0) {
      ShowErrorInvalid(s.ws());
      continue;
    }
    // The choice is passed as const, but entry and value refer to the caller's variables, so these
    // lines store the answer there. An empty entry is kept as one blank and is offered as empty
    // next time.
    choice.entry = text.empty() ? std::string(" ") : text;
    choice.value = n;
    ShowSelField(s.screen(), p.field, FormatMask("#", n), choice.names[static_cast<std::size_t>(n - 1)]);
    return Step::kNext;
  }
}

Step ConfirmAndRunReport(ReportScreen& s, const std::function<void()>& run) {
  // Cancelling and finishing a report both return kRestart, so the chain starts afresh either way.
  // Only kBack keeps the answers in play, with the next move left to the chain's table.
  switch (AskPrintCancelBack(s.ws())) {
    case PrintAnswer::kBack:
      return Step::kBack;
    case PrintAnswer::kCancel:
      return Step::kRestart;
    case PrintAnswer::kPrint:
      break;
  }
  run();
  return Step::kRestart;
}

// --- The list boxes ------------------------------------------------------------------------------

void ShowWarehouseListBox(SystemProgram& program) {
  Screen& screen = program.screen();
  // The screen is saved before the box is drawn, and the caller has to restore it after the edit.
  // The title file may be opened here and is left open for the caller.
  SaveScreenBuffer(program);
  DrawRaisedBox(screen, 6, 55, 16, 78);
  RecordFile& titles = Titles(program);
  screen.SetAttr(kFace);
  for (int n = 1; n <= kWarehouseCount; ++n) {
    // The box spans rows 6 to 16, so the numbers fill rows 7 to 15. A tenth warehouse would land
    // on the bottom edge.
    screen.PrintAt(6 + n, 56, FormatMask("# ", n));
    screen.PrintAt(6 + n, 58, titles.Get<TitleRecord>(WarehouseTitleRecordNumber(n)).title.view());
  }
  screen.SetAttr(kNormal);
}

void ShowSelectionListBox(SystemProgram& program) {
  Screen& screen = program.screen();
  // As with the warehouse box, the saved screen has to be restored by the caller.
  SaveScreenBuffer(program);
  DrawRaisedBox(screen, 6, 40, 17, 78);
  screen.SetAttr(kFace);
  screen.PrintAt(6, 59, "\xC2");  // ┬
  // Each row holds two selections ten apart: row 7 shows 1 and 11, row 16 shows 10 and 20. Column
  // 59 carries the divider between them.
  for (int n = 1; n <= 10; ++n) {
    screen.PrintAt(6 + n, 41, FormatMask("## ", n));
    screen.PrintAt(6 + n, 44, ReadSelectionName(program, n).name.view());
    screen.PrintAt(6 + n, 59, "\xB3");  // │
    screen.PrintAt(6 + n, 60, FormatMask("## ", n + 10));
    screen.PrintAt(6 + n, 63, ReadSelectionName(program, n + 10).name.view());
  }
  // The lower junction is drawn in the shadow colour, unlike the upper one and the divider, which
  // are in the face colour.
  screen.SetAttr(kShadow);
  screen.PrintAt(17, 59, "\xC1");  // ┴
  screen.SetAttr(kNormal);
}

// --- The model screen ------------------------------------------------------------------------------

namespace model_screen {

// With kGeneral, an entry of zero takes warehouse 1 under its fixed general name, without reading
// the title file for it.
const WarehousePrompt kWarehousePrompt{
    {" Número de almacen.  1 a 9.  Enter=1.  ESC para terminar "_cp, kWarehouse}, ZeroWarehouse::kGeneral};
const PromptForm kItemFromPrompt{
    " Insumo desde donde se quiere imprimir.  F8 para consulta.  Enter=primero. "_cp, kItemFrom};
const PromptForm kItemToPrompt{" Insumo hasta donde se quiere imprimir.  F8 para consulta.  Enter=último. "_cp,
                               kItemTo};
const PromptForm kDateFromPrompt{" Fecha inicial del reporte.  aammdd  aa=año  mm=mes  dd=dia. "_cp, kDateFrom};
const PromptForm kDateToPrompt{" Fecha final del reporte.  aammdd  aa=año  mm=mes  dd=dia. "_cp, kDateTo};
const PromptForm kSelectionPrompt{" (01-18) Imprime únicamente los asignados a la selección.  Enter=todas "_cp,
                                  kSelection};
// The example in the help line matches AskSelectionTotals: the number typed is how many selections
// are totalled, counted from 1.
const PromptForm kTotalsPrompt{" Imprimir totales por selección.  10=1 a 10.  Enter=No imprimir."_cp, kTotals};
const PromptForm kSpreadsheetPrompt{
    " Solo generar archivo de excel: 1=generar  2=imprimir y generar  Enter=2. "_cp, kSpreadsheet};

// The lone "a" at column 32 stands between the two dates, which share row 13. The array has a
// fixed length, so adding a label also means raising the count.
const std::array<ScreenLabel, 8> kLabels = {{
    {7, 2, "Almacen "},
    {9, 2, "Desde  "},
    {11, 2, "Hasta  "},
    {13, 2, "Fecha de"},
    {13, 32, "a"},
    {15, 2, "Selección"_cp},
    {17, 2, "Total x sel"},
    {19, 2, "Solo generar"},
}};

// This only repaints the fields; the stored answers are cleared by ReportSetup. The date cells
// show the expected entry format instead of blanks.
void ClearRangeFields(Screen& screen) {
  ClearWarehouseSelField(screen);
  ClearSelField(screen, kItemFrom);
  ClearSelField(screen, kItemTo);
  ClearSelField(screen, kDateFrom, "aammdd");
  ClearSelField(screen, kDateTo, "aammdd");
  ClearSelField(screen, kSelection);
}

// Calling ClearRangeFields alone leaves the totals and spreadsheet cells as they stand; this
// clears those as well.
void ClearFields(Screen& screen) {
  ClearRangeFields(screen);
  ClearSelField(screen, kTotals);
  ClearSelField(screen, kSpreadsheet);
}

}  // namespace model_screen

}  // namespace compras
