/*
 * Brings a program to the point where it can work: error handler, files, then password, each
 * according to the options. The configuration files are opened, read once and closed, while the
 * nine data files stay open on their channels. Their names come from the sign-on record or from a
 * separate names file, so that record must be read before they are opened.
 */
#include "common/start_up.h"

#include <string>

#include "common/configuration.h"
#include "common/error_handler.h"
#include "common/file_set.h"
#include "common/program_password.h"
#include "common/records/data_file_names.h"
#include "common/records/sign_on.h"
#include "common/records/system_parameters.h"
#include "platform/errors.h"

namespace compras {
namespace {

// Opens a fixed-name file, reads record 1 and closes it again, as the
// configuration files are used.
template <class R>
R ReadRecordOnce(Program& program, std::string_view name, const FileSlot& slot) {
  struct CloseAtEnd {
    Program& program;
    int channel;
    // Closes the channel on every way out, also when Get throws. The object is made after Open, so
    // a failed open does not reach this close.
    ~CloseAtEnd() { program.channels().Close(channel); }
  };
  RecordFile& file = program.channels().Open(slot.channel, name, slot.record_length);
  CloseAtEnd close{program, slot.channel};
  return file.Get<R>(1);
}

}  // namespace

void ReadSystemParameters(SystemProgram& program) {
  const SystemParameters parameters =
      ReadRecordOnce<SystemParameters>(program, kSystemParametersFileName, kSystemParametersFile);
  const ItemDimensions dims = ItemDimensionsOf(parameters);
  // Checked before anything is stored: on impossible dimensions the program keeps its earlier dims
  // and colour settings.
  if (!ItemDimensionsPossible(dims)) {
    throw SystemError(kErrIllegalFunctionCall, kSystemParametersFile.channel,
                      "Dimensiones de insumos imposibles en " + std::string(kSystemParametersFileName));
  }
  program.dims = dims;
  program.colour_settings = parameters.colour_settings.str();
}

void ReadSignOnRecord(SystemProgram& program) {
  program.sign_on = SignOnValuesOf(ReadRecordOnce<SignOnRecord>(program, kSignOnFileName, kSignOnFile));
}

std::array<std::string, 9> ReadDataFileNames(Program& program) {
  return FileNamesOf(ReadRecordOnce<DataFileNames>(program, kDataFileNamesFileName, kDataFileNamesFile));
}

void OpenNineDataFiles(Program& program, const std::array<std::string, 9>& names) {
  for (std::size_t i = 0; i < kSystemDataFiles.size(); ++i) {
    // Names and slots are paired by position, so both arrays must keep the same order.
    program.channels().Open(kSystemDataFiles[i].channel, names[i], kSystemDataFiles[i].record_length);
  }
}

void OpenSystemFiles(SystemProgram& program) {
  ReadSystemParameters(program);
  ReadSignOnRecord(program);
  OpenNineDataFiles(program, program.sign_on.file_names);
  program.ws().printer().set_width(kPrinterLineWidth);
}

Access StartUp(SystemProgram& program, const StartUpOptions& options) {
  // A program run under RunWithErrorHandler keeps the variant it was given.
  if (options.install_error_handler) InstallErrorHandler(program);

  switch (options.files) {
    case StartUpOptions::Files::kSystemFiles:
      OpenSystemFiles(program);
      break;
    case StartUpOptions::Files::kDataFileNames:
      program.ws().printer().set_width(kPrinterLineWidth);
      // Only the file names are filled in here; the other sign-on values, the dimensions and the
      // colour settings are not read on this path.
      program.sign_on.file_names = ReadDataFileNames(program);
      OpenNineDataFiles(program, program.sign_on.file_names);
      break;
    case StartUpOptions::Files::kNone:
      break;
  }

  // Program number 0 skips the password question. The files are already open when it is asked, and
  // with kReturn they are still open when the caller gets kDenied.
  if (options.program_number != 0 &&
      AskProgramPassword(program, options.program_number, options.password_box) == PasswordCheck::kRefused) {
    if (options.on_refusal == StartUpOptions::Refusal::kReturn) return Access::kDenied;
    EndAfterRefusedPassword(program);  // closes all files, marks the system as left
  }
  return Access::kGranted;
}

}  // namespace compras
