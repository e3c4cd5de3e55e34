// Program start-up: reading the configuration records and opening the
// company's nine data files on their fixed channels, and the prologue that
// nearly every program runs first, as one routine with options.
//
// The prologue of an ordinary program, in order:
//   1. install the central error handler;
//   2. OpenSystemFiles: the SystemParameters (item dimensions), the
//      SignOnRecord (company, working date, the nine names), the nine data
//      files on channels 1, 2, 3, 4, 5, 9, 12, 13, 14, printer width 150;
//   3. the program password of its ProgramNumber; refused, the program
//      closes all files, marks the system as left and ends.
// Who uses which options:
//   ordinary programs            Ordinary(number)
//   the three menus              Menu(): no handler, number 4, a refusal is
//                                returned to the menu (it hands over itself)
//   capture dispatcher           SystemFilesOnly(): the same files, no
//                                handler, no password
//   supplier search              Ordinary(0): no password (it and the
//                                dispatcher read CompanyFile record 1
//                                themselves)
//   sign-on, supplier counters   FromDataFileNames(): the nine files from the
//                                names of "ZORBAL.ALM", no handler, no password
//   form painters, words         NoFiles(): nothing at all
// Step 1 is InstallErrorHandler (common/error_handler.h): a program whose
// body runs under RunWithErrorHandler keeps the variant it was started with.
// The data-error path needs that wrapper; the prologue alone gives the
// retries of locks and printer faults.
// Opens create missing files: a missing "ARCPRU.PRU" is created empty and
// the item dimensions read 0, as nothing tests for the file first.
#ifndef COMPRAS_COMMON_START_UP_H_
#define COMPRAS_COMMON_START_UP_H_

#include <array>
#include <string>

#include "common/program_password.h"
#include "common/system_program.h"

namespace compras {

struct StartUpOptions {
  enum class Files {
    kSystemFiles,    // OpenSystemFiles
    kDataFileNames,  // the nine files named in "ZORBAL.ALM"; printer width 150
    kNone,
  };
  enum class Refusal {
    kEndProgram,  // close all files, mark the system as left, end the program
    kReturn,      // StartUp returns Access::kDenied; the caller decides
  };

  bool install_error_handler = true;
  Files files = Files::kSystemFiles;
  int program_number = 0;  // its record in "PSWACC.PRU"; 0 asks no password
  Refusal on_refusal = Refusal::kEndProgram;
  PasswordBox password_box = PasswordBox::kRaised;  // how the password is asked

  static StartUpOptions Ordinary(int program_number) { return {true, Files::kSystemFiles, program_number}; }
  static StartUpOptions SystemFilesOnly() { return {false, Files::kSystemFiles, 0}; }
  static StartUpOptions Menu() { return {false, Files::kSystemFiles, kMenuProgramNumber, Refusal::kReturn}; }
  static StartUpOptions FromDataFileNames() { return {false, Files::kDataFileNames, 0}; }
  static StartUpOptions NoFiles() { return {false, Files::kNone, 0}; }

  static constexpr int kMenuProgramNumber = 4;
};

enum class Access { kGranted, kDenied };

// The prologue. Returns kDenied only when the password was refused and the
// options say kReturn; with kEndProgram a refusal throws ProgramEnd.
Access StartUp(SystemProgram& program, const StartUpOptions& options = {});

// The printer line width every program sets at start-up.
inline constexpr int kPrinterLineWidth = 150;

// OpenSystemFiles: the four steps of the ordinary start-up's file part.
void OpenSystemFiles(SystemProgram& program);

// The pieces, for the programs that open their files their own way.
// Record 1 of "ARCPRU.PRU" (channel 50) into program.dims and
// program.colour_settings.
void ReadSystemParameters(SystemProgram& program);
// Record 1 of "ARCALM.ALM" (channel 50) into program.sign_on.
void ReadSignOnRecord(SystemProgram& program);
// The nine names of record 1 of "ZORBAL.ALM" (channel 6), blanks trimmed.
std::array<std::string, 9> ReadDataFileNames(Program& program);
// Opens the nine data files on their channels with their record lengths, in
// the order of the channel table. A bad name is a data error of the platform
// (kErrBadFileName) with the channel as its place.
void OpenNineDataFiles(Program& program, const std::array<std::string, 9>& names);

}  // namespace compras

#endif  // COMPRAS_COMMON_START_UP_H_
