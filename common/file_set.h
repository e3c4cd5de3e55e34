// The files of the system by channel: the nine data files that start-up
// opens, the company files derived from the first data-file name, and the
// configuration files. Routines refer to a file by
// its channel constant (kItemFileChannel, never 7) and open it with its
// record length constant; a program never has two files on one channel.
#ifndef COMPRAS_COMMON_FILE_SET_H_
#define COMPRAS_COMMON_FILE_SET_H_

#include <array>
#include <cstddef>
#include <string_view>

namespace compras {

// A file's channel and record length.
struct FileSlot {
  int channel;
  std::size_t record_length;
};

// The nine files named in the SignOnRecord (and in "ZORBAL.ALM"), in the
// order of the names there.
inline constexpr FileSlot kDataFile1{1, 143};  // the ItemFileName; not read or written
inline constexpr FileSlot kCategoryFile{2, 114};
inline constexpr FileSlot kDataFile3{3, 228};  // not read or written
inline constexpr FileSlot kCompanyFile{4, 535};
inline constexpr FileSlot kDataFile5{5, 338};  // not read or written
inline constexpr FileSlot kItemAccumulatorFile{9, 2941};
inline constexpr FileSlot kDataFile12{12, 760};  // not read or written
inline constexpr FileSlot kPurchaseDocumentFile{13, 699};
inline constexpr FileSlot kSupplierFile{14, 135};

inline constexpr std::array<FileSlot, 9> kSystemDataFiles = {
    kDataFile1,           kCategoryFile, kDataFile3,           kCompanyFile,  kDataFile5,
    kItemAccumulatorFile, kDataFile12,   kPurchaseDocumentFile, kSupplierFile,
};

inline constexpr int kDataFile1Channel = kDataFile1.channel;
inline constexpr int kCategoryFileChannel = kCategoryFile.channel;
inline constexpr int kDataFile3Channel = kDataFile3.channel;
inline constexpr int kCompanyFileChannel = kCompanyFile.channel;
inline constexpr int kDataFile5Channel = kDataFile5.channel;
inline constexpr int kItemAccumulatorFileChannel = kItemAccumulatorFile.channel;
inline constexpr int kDataFile12Channel = kDataFile12.channel;
inline constexpr int kPurchaseDocumentFileChannel = kPurchaseDocumentFile.channel;
inline constexpr int kSupplierFileChannel = kSupplierFile.channel;

// Company files derived from the ItemFileName (names in common/file_names.h),
// each opened by the routine that needs it.
inline constexpr FileSlot kItemFile{7, 123};
inline constexpr FileSlot kTitleFile{16, 20};
// The capture, order, reprint and document-query programs keep the
// TitleFile on 19.
inline constexpr FileSlot kDocumentTitleFile{19, 20};
inline constexpr FileSlot kDocumentTaxFile{21, 8};
inline constexpr FileSlot kKardexFile{20, 46};
inline constexpr FileSlot kSpecialTaxRateFile{28, 8};
inline constexpr FileSlot kSupplierDirectoryFile{25, 384};
inline constexpr FileSlot kPayablesTransferFile{22, 128};
// Beside the transfer file, read by no other system: the lock that lets one
// transfer run at a time, and the marks a transfer still has to set.
inline constexpr FileSlot kPayablesTransferLockFile{60, 1};
inline constexpr FileSlot kPayablesTransferMarksFile{61, 8};
inline constexpr FileSlot kGteFile{11, 4};

inline constexpr int kItemFileChannel = kItemFile.channel;
inline constexpr int kTitleFileChannel = kTitleFile.channel;
inline constexpr int kDocumentTitleFileChannel = kDocumentTitleFile.channel;
inline constexpr int kDocumentTaxFileChannel = kDocumentTaxFile.channel;
inline constexpr int kKardexFileChannel = kKardexFile.channel;
inline constexpr int kSpecialTaxRateFileChannel = kSpecialTaxRateFile.channel;
inline constexpr int kSupplierDirectoryFileChannel = kSupplierDirectoryFile.channel;
inline constexpr int kPayablesTransferFileChannel = kPayablesTransferFile.channel;
inline constexpr int kPayablesTransferLockFileChannel = kPayablesTransferLockFile.channel;
inline constexpr int kPayablesTransferMarksFileChannel = kPayablesTransferMarksFile.channel;
inline constexpr int kGteFileChannel = kGteFile.channel;

// The configuration files with fixed names, each opened, read and closed
// within one routine. (The other fixed-name files keep their name and
// channel beside their layout in common/records.)
inline constexpr std::string_view kSignOnFileName = "ARCALM.ALM";
inline constexpr std::string_view kSystemParametersFileName = "ARCPRU.PRU";
inline constexpr std::string_view kDataFileNamesFileName = "ZORBAL.ALM";

inline constexpr FileSlot kSignOnFile{50, 256};            // "ARCALM.ALM"
inline constexpr FileSlot kSystemParametersFile{50, 256};  // "ARCPRU.PRU"
inline constexpr FileSlot kDataFileNamesFile{6, 108};      // "ZORBAL.ALM" (sign-on, counters)

// Work files (on drive C:) and spreadsheet exports.
inline constexpr int kWorkFileChannel15 = 15;
inline constexpr int kWorkFileChannel18 = 18;
inline constexpr int kWorkFileChannel22 = 22;
inline constexpr int kWorkFileChannel23 = 23;
inline constexpr int kExportChannel = 26;

}  // namespace compras

#endif  // COMPRAS_COMMON_FILE_SET_H_
