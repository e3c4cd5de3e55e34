// The drives of the company's data files, checked before a workstation
// starts: the nine names of "ZORBAL.ALM" (record 1, written outside the
// system) and those the last sign-on copied into "ARCALM.ALM". A drive they
// name whose directory is missing stops the start with a plain message,
// instead of a data error when the sign-on first opens its files.
#ifndef COMPRAS_COMMON_DATA_FILE_DRIVES_H_
#define COMPRAS_COMMON_DATA_FILE_DRIVES_H_

#include "platform/files.h"

namespace compras {

// Raises SystemError kErrPathNotFound, naming the drive and its directory,
// when a data-file name of either file has a drive without a directory.
// A missing file, a blank or malformed name and drive C: (the workstation's
// own directory, made when it starts) are passed over. The files are read as
// bytes, without the lock tests of a record file: another workstation may be
// signing on meanwhile.
void CheckDataFileDrives(const FileSystem& files);

}  // namespace compras

#endif  // COMPRAS_COMMON_DATA_FILE_DRIVES_H_
