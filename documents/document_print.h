// The reprint of a registered purchase document: the capture's printed
// document (capture/purchase_print.h) with the values of the document view
// and the reprint's differences as options: the title of its type, the
// labels of a transfer and of a type other than purchase, the date with the
// year widened, every slot that holds a code printed with it and with the
// masks "######.##" and "###,###.##", the extension worked out as each line
// prints, the stored customs data, the rule under the totals still
// emphasized, a blank line in normal mode after it, and the number with the
// rate as stored and the warehouse or transfer. Words from "\ZORCOM\WD2COM".
#ifndef COMPRAS_DOCUMENTS_DOCUMENT_PRINT_H_
#define COMPRAS_DOCUMENTS_DOCUMENT_PRINT_H_

#include "capture/purchase_print.h"
#include "common/system_program.h"
#include "documents/document_view.h"

namespace compras {

// The reprint's options for `view`.
DocumentPrintOptions ReprintOptions(const DocumentView& view);

// Prints the document again as one print job: the slots, the items' names
// and the VAT read again (the tax file opened on channel 21 and closed).
// Writes nothing to the data files; is neither paused nor cancelled.
// REQUIRES: channels 21 and 47 closed; the item file open on channel 7.
void PrintDocument(SystemProgram& program, const DocumentView& view);

// The older reprint's printout (L01COM), the same layout with its options:
// subtotal, VAT, total and the amount in words divided by the document's
// rate (1 for a rate of 0) and the rate used printed beside the number; the
// words from "\ZORCOM\WD3COM"; the date as the view gives it (two-digit
// year); an empty slot printed as one blank; a concept line without its code
// and without an extension. Line quantities, costs and extensions print as
// stored. Writes nothing to the data files; is neither paused nor cancelled.
DocumentPrintOptions OldReprintOptions(const DocumentView& view);
// REQUIRES: channels 21 and 47 closed; the item file open on channel 7.
void PrintDocumentOld(SystemProgram& program, const DocumentView& view);

}  // namespace compras

#endif  // COMPRAS_DOCUMENTS_DOCUMENT_PRINT_H_
