// The selection screens of the printed reports and of the queries that share
// them: a chain of prompts (warehouse, item range, dates, selection, totals,
// movement type, yes/no options, spreadsheet choice) and the run step with
// the print question, each a step that a program chains with its own texts
// and cells.
//
// Every prompt shows its help text on row 23, gives the field's previous
// entry (empty while it is blank) to the line editor in 15 on 1, and looks at
// the key that ended the edit: Esc or Up goes back, F8 opens the item search
// where the step offers it, any other ending key accepts the text. A refused
// entry shows "Invalido..." (beep, one key) and asks again. An accepted
// value is painted: the value cell blinking in 16 on 15, its text part in 15
// on 7.
//
//   ReportScreen screen(program);
//   const ChainStep chain[] = {
//       {[&] { return AskReportWarehouse(screen, kModelWarehouse); }, Back::kEnd},
//       {[&] { return AskReportItemFrom(screen, kModelItemFrom); }, Back::kRestart},
//       ...
//       {[&] { return ConfirmAndRunReport(screen, run); }},
//   };
//   RunSelectionChain(screen, chain, setup);
#ifndef COMPRAS_REPORTS_SELECTION_STEPS_H_
#define COMPRAS_REPORTS_SELECTION_STEPS_H_

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "common/item_search.h"
#include "common/line_editor.h"
#include "common/records/item_accumulators.h"
#include "common/system_program.h"
#include "reports/report_selection.h"

namespace compras {

// --- Fields and prompts ----------------------------------------------------------

// A field of a selection screen: the value cell, and the text part beside it
// (a name, a date text); text_len 0 when it has none.
struct SelField {
  int row = 0;
  int col = 0;
  int len = 0;
  int text_col = 0;
  int text_len = 0;
};

// A prompt: its help text, its field and the line editor's field kind.
struct PromptForm {
  std::string_view help;
  SelField field;
  int kind = kEditKindTrim;
  // Item prompts: a typed code is taken only when its slot holds an item
  // (the reports take any valid code and do not look at the slot).
  bool require_item = false;
};

// The blank form of a field: `blank` in the value cell (blanks when empty,
// "aammdd" for a date), blanks in the text part.
void ClearSelField(Screen& screen, const SelField& field, std::string_view blank = {});
// The painted form: `value` in the value cell, `text` in the text part, each
// padded with blanks to its width.
void ShowSelField(Screen& screen, const SelField& field, std::string_view value, std::string_view text = {});

// --- The program's selection screen -------------------------------------------------

// What the steps of one program share: the program, the answers, the item
// search and the selection names.
class ReportScreen {
 public:
  explicit ReportScreen(SystemProgram& program) : program_(program) {}

  SystemProgram& program() { return program_; }
  Workstation& ws() { return program_.ws(); }
  Screen& screen() { return program_.screen(); }

  ReportSelection selection;
  ItemSearchState item_search;
  // SelectionNames: the names of selections 1 to 18, 15 blanks for a name
  // whose record is free.
  std::array<std::string, kFlaggedSelectionCount> selection_names;

 private:
  SystemProgram& program_;
};

// The title screen of a selection chain: the background, the header with
// "SISTEMA DE COMPRAS" and the option title, and the labels in 0 on 7.
struct ScreenLabel {
  int row;
  int col;
  std::string_view text;
};
void DrawSelectionScreen(SystemProgram& program, std::string_view option_title,
                         std::span<const ScreenLabel> labels);

// The chain setup (ReportSetup): every answer back to its reset value, the
// selection names loaded from the category file (records 11 to 28) when
// `load_names`.
void ReportSetup(ReportScreen& s, bool load_names);

// --- The chain ------------------------------------------------------------------------

// How a step ended.
enum class Step {
  kNext,     // the entry was accepted
  kBack,     // Esc or Up
  kRestart,  // the chain starts again ("C" at the print question, the end of a run)
  kEnd,      // the program leaves the chain
};

// Where Esc or Up at a step leads.
enum class Back {
  kPrevious,  // the step before
  kRestart,   // the chain starts again, all fields emptied
  kEnd,       // the chain ends (the program ends)
  kFirst,     // the first step again, without the restart (the step has
              // emptied what it must)
};

struct ChainStep {
  std::function<Step()> ask;
  Back back = Back::kPrevious;
};

// Runs the chain: `restart` (the field blankers and the setup) at the start
// and at every restart, then the steps in order. Returns when a step ends
// the chain.
void RunSelectionChain(std::span<const ChainStep> steps, const std::function<void()>& restart);

// --- The prompts ----------------------------------------------------------------------

// Warehouse (always starting empty): the list box of the nine warehouses is
// shown while it is typed. 1 to 9 needs a warehouse name (title record
// 60 + n that is not blank); a value of 0 (empty, "0", a text that is not a
// number) means what `zero` says. The title file is open on channel 16 only
// for the prompt.
enum class ZeroWarehouse {
  kGeneral,     // warehouse 1, "ALMACEN GENERAL", without reading its title
  kAll,         // all warehouses (0), "TODOS"; the number is not painted
  kFirstNamed,  // warehouse 1 with its title; a blank title is first written "GENERAL"
};
struct WarehousePrompt {
  PromptForm prompt;
  ZeroWarehouse zero = ZeroWarehouse::kGeneral;
};
Step AskReportWarehouse(ReportScreen& s, const WarehousePrompt& p);

// Item from / item to. F8 searches by name with the search text in the
// field's text part. Empty: "1010001" "PRIMERO" record 1 / the last code of
// item type 1, "ULTIMO" and the last record of the item file. Otherwise a
// valid code, read for its name and record number (with `require_item`, a
// code whose slot is free is refused); item to is refused below item from.
Step AskReportItemFrom(ReportScreen& s, const PromptForm& p);
Step AskReportItemTo(ReportScreen& s, const PromptForm& p);

// Supplier from / supplier to: a number 1 to the supplier capacity whose
// record is in use (a freed one shows "No existe..."); F8 opens the supplier
// name search with its name cell in the field's text part, channel 22 is
// closed after it, and a picked number is checked as a typed one (no pick
// asks again). Supplier from starts empty and reads the capacity from the
// company record first; empty gives supplier 1, "PRIMERO", without reading
// it. Supplier to starts with the text last typed there; empty (a value of
// 0) or the capacity itself gives the capacity, "ULTIMO", without reading
// it; a number below supplier from is refused. Neither paints on Esc.
Step AskReportSupplierFrom(ReportScreen& s, const PromptForm& p);
Step AskReportSupplierTo(ReportScreen& s, const PromptForm& p);

// Dates. A typed date, or the previous one; when none, January 1 of the
// computer's year (date from) or today (date to). Checked with ValidateDate.
enum class DateDefault { kFirstOfYear, kToday };
Step AskReportDate(ReportScreen& s, const PromptForm& p, std::string& date, std::string& text,
                   DateDefault empty_default);
Step AskReportDateFrom(ReportScreen& s, const PromptForm& p);
Step AskReportDateTo(ReportScreen& s, const PromptForm& p);

// Selection: the list box of the selection names is shown while it is
// typed. Empty: 0, "Todos  "; otherwise 1 to 18 with its name.
Step AskReportSelection(ReportScreen& s, const PromptForm& p);
// Selection totals: empty gives 0 (painted " 0", no name); otherwise 1 to 18.
Step AskSelectionTotals(ReportScreen& s, const PromptForm& p);

// Supplier: a number 1 to the supplier capacity of the company record
// (read when the prompt is asked) whose record is in use; beyond the
// capacity "Invalido...", a freed number "No existe...". An empty entry
// means all suppliers (0, named `all_name`), and so does a typed 0 when
// `typed_zero_is_all` (otherwise it is refused as beyond the capacity). F8
// searches by name with the search text in the field's text part, and the
// supplier picked is checked as a typed one; the name index's channel is
// closed after each search. The number is painted with "####", the name
// whole in the text part.
struct SupplierPrompt {
  PromptForm prompt;
  std::string_view all_name;
  bool typed_zero_is_all = true;
};
Step AskReportSupplier(ReportScreen& s, const SupplierPrompt& p);

// Spreadsheet choice: the notice box of `report_code` is shown while it is
// typed. Empty gives "2"; "1" and "2" are accepted.
Step AskSpreadsheetOnly(ReportScreen& s, const PromptForm& p, int report_code);

// Movement type (field kind 3: the previous letter is offered): "C", "E",
// "G" in capitals with their names; empty gives `empty_letter` with
// `empty_name`.
struct MovementTypeNames {
  std::string_view purchases;  // "C"
  std::string_view entries;    // "E"
  std::string_view returns;    // "G"
  std::string_view empty;      // an empty entry (type "C")
};
inline constexpr MovementTypeNames kReportTypeNames{"Compras     ", "Entradas    ", "Devoluciones", "Compra "};
Step AskMovementType(ReportScreen& s, const PromptForm& p, const MovementTypeNames& names);

// A "SI"/"NO" answer, as typed (capitals only); empty gives `empty_answer`.
Step AskYesNo(ReportScreen& s, const PromptForm& p, std::string& answer, std::string_view empty_answer);

// A numbered choice (the tax option, the selection group): 1 to the
// number of `names`, painted with "#" and the choice's name in the text
// part. Empty gives 1; so does any text of value 0 when `zero_is_first`
// (else it is refused). `entry` is the text last accepted (one blank until
// then), offered again.
struct NumberedChoice {
  std::string& entry;
  int& value;
  std::span<const std::string_view> names;
  bool zero_is_first = false;
  // The selection list box shown while it is typed.
  bool selection_box = false;
};
Step AskNumberedChoice(ReportScreen& s, const PromptForm& p, const NumberedChoice& choice);

// The run step: the print question (asked also when only the file is
// written). Esc or Up goes back; "C" restarts; "1" runs `run` and then the
// chain restarts.
Step ConfirmAndRunReport(ReportScreen& s, const std::function<void()>& run);

// --- The list boxes ----------------------------------------------------------------------

// Both save the screen into the program's buffer first; the prompt restores
// it after the edit.
void ShowWarehouseListBox(SystemProgram& program);
void ShowSelectionListBox(SystemProgram& program);

// --- The model screen ------------------------------------------------------------------------

// Fields and prompts of the model selection screen (purchases by item).
namespace model_screen {
inline constexpr SelField kWarehouse{7, 11, 1, 13, 20};
inline constexpr SelField kItemFrom{9, 11, 7, 20, 30};
inline constexpr SelField kItemTo{11, 11, 7, 20, 30};
inline constexpr SelField kDateFrom{13, 12, 6, 20, 9};
inline constexpr SelField kDateTo{13, 34, 6, 42, 9};
inline constexpr SelField kSelection{15, 16, 2, 20, 15};
inline constexpr SelField kTotals{17, 16, 2, 20, 15};
inline constexpr SelField kSpreadsheet{19, 17, 1, 20, 15};

extern const WarehousePrompt kWarehousePrompt;
extern const PromptForm kItemFromPrompt;
extern const PromptForm kItemToPrompt;
extern const PromptForm kDateFromPrompt;
extern const PromptForm kDateToPrompt;
extern const PromptForm kSelectionPrompt;
extern const PromptForm kTotalsPrompt;
extern const PromptForm kSpreadsheetPrompt;

// The labels of rows 7 to 19.
extern const std::array<ScreenLabel, 8> kLabels;

// The blank forms of every field of the model screen.
void ClearFields(Screen& screen);
// Those of the fields of rows 7 to 15 alone (warehouse, items, dates,
// selection), which every item report's screen has.
void ClearRangeFields(Screen& screen);
}  // namespace model_screen

}  // namespace compras

#endif  // COMPRAS_REPORTS_SELECTION_STEPS_H_
