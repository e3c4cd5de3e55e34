// The document index, work file "096": one record per registered purchase
// document of a chosen type, received in a chosen warehouse (or in any
// warehouse 1 to 9), of a supplier in use, dated within a range, sorted by
// date and then by invoice number. The documents-with-amounts query lists
// it; the recalculation of purchases per supplier adds it up. Both use these
// three routines as they are, with their own selection values.
//
//   ShowStatusNotice(screen, 1, " Creando Indice, Favor de Esperar...  ", 42);
//   DocumentIndexBuild build = BuildDocumentIndex(program, selection);
//   ShowStatusNotice(screen, 1, " Ordenando Indice, Favor de Esperar...", 42);
//   WorkList<DocumentIndexEntry> index = SortDocumentIndex(std::move(build));
//
// The build only reads the document, supplier and category files, without
// locks: a document posted meanwhile is taken or missed by where the scan
// stands. The work file is the workstation's own (drive C:).
#ifndef COMPRAS_QUERIES_DOCUMENT_INDEX_H_
#define COMPRAS_QUERIES_DOCUMENT_INDEX_H_

#include <string>

#include "common/file_set.h"
#include "common/records/fields.h"
#include "common/system_program.h"
#include "common/work_file.h"

namespace compras {

// A record of "096", 38 bytes.
struct DocumentIndexEntry {
  Int16 supplier_number;  //  1
  Text<6> invoice_number; //  3  as stored in the document (right-aligned)
  Text<6> date;           //  9  the document's date "aammdd"
  Char document_type;     // 15
  Char warehouse;         // 16  the receiving warehouse character
  MbfDouble amount;       // 17  the ten class amounts added up (no tax)
  Text<10> class_names;   // 25  the names of the classes with an amount
  Int16 document_number;  // 35  its record in the document file
  Int16 marker;           // 37  RecordMarker
};
COMPRAS_RECORD_SIZE(DocumentIndexEntry, 38);
COMPRAS_FIELD_AT(DocumentIndexEntry, supplier_number, 1);
COMPRAS_FIELD_AT(DocumentIndexEntry, invoice_number, 3);
COMPRAS_FIELD_AT(DocumentIndexEntry, date, 9);
COMPRAS_FIELD_AT(DocumentIndexEntry, document_type, 15);
COMPRAS_FIELD_AT(DocumentIndexEntry, warehouse, 16);
COMPRAS_FIELD_AT(DocumentIndexEntry, amount, 17);
COMPRAS_FIELD_AT(DocumentIndexEntry, class_names, 25);
COMPRAS_FIELD_AT(DocumentIndexEntry, document_number, 35);
COMPRAS_FIELD_AT(DocumentIndexEntry, marker, 37);

// Date, then invoice, both ascending as raw bytes.
inline constexpr WorkFileKind kDocumentIndexFile{96, kWorkFileChannel22, "09\\06\\A\\H\\03\\06\\A\\H"};

// What the caller chose.
struct DocumentSelection {
  char type = 'C';      // only documents of exactly this type ("Z", cancelled, never)
  int warehouse = 0;    // 0: any warehouse 1 to 9; 1 to 9: only that one
  std::string date_from = "      ";  // inclusive, compared as text
  std::string date_to = "      ";    // inclusive; six blanks: no upper bound
  int supplier_capacity = 0;         // the company record's, read by the caller
  int last_document = 0;             // record 2 of the document file, read by the caller
};

// The index being built: the file written, not yet sorted.
using DocumentIndexBuild = WorkFileBuilder<DocumentIndexEntry>;

// Opens "096" on channel 22 (creating it when missing).
RecordFile& OpenDocumentIndex(SystemProgram& program);

// Deletes "096" and writes it anew, one record per document of 1 to the last
// document number that passes the selection, in the order of the document
// file. A document counts only when it is registered (status 0): a slot that
// is free or a document another system withdrew is left out, as is one whose
// receiving warehouse is not 1 to 9 (blank, "0", a letter). Shows n x 100 /
// last with "###.##%" at row 23, column 70 in 16 on 15 for each document n;
// the colour is left at 7 on 0.
//
// The documents' blocks are read side by side, each block's records made
// by the thread that read it (ScanDocumentsInParts), and handed on in the
// order of the documents; `side_by_side` false reads and makes them one
// after the other in the program's thread (ScanDocuments). The file is the
// same either way.
// REQUIRES: the system files are open (documents 13, suppliers 14, classes 2).
DocumentIndexBuild BuildDocumentIndex(SystemProgram& program, const DocumentSelection& selection,
                                      bool side_by_side = true);

// How the sorted index is read by its program.
enum class DocumentIndexUse {
  // A list reads its records as it shows them: the kit sorts the file.
  kBrowsed,
  // Every record read once, right after the sort (the recalculation): the
  // records are put in the kit's order in memory, the sorted file written
  // in one write, and the list hands on the records it holds.
  kReadOnce,
};

// Sorts the built index and opens it again on channel 22; the list of its
// records. The file holds the same bytes either way. A sort error shows its
// line with the code and the count, waits for a key and ends the program.
WorkList<DocumentIndexEntry> SortDocumentIndex(DocumentIndexBuild&& build,
                                               DocumentIndexUse use = DocumentIndexUse::kBrowsed);

}  // namespace compras

#endif  // COMPRAS_QUERIES_DOCUMENT_INDEX_H_
