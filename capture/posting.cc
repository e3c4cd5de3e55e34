// Until registering is written, the final choice ends the document without
// writing anything: the line fields are packed and nothing else is done.
#include "capture/posting.h"

namespace compras {

void PackDocumentLines(CaptureDocument& document) {
  document.packed.BlankLines();
  for (int i = 1; i <= kLineSlotCount; ++i) {
    const CaptureLine& line = document.lines[static_cast<std::size_t>(i - 1)];
    if (line.IsItem()) document.packed.SetLine(i, line.code, line.quantity, line.unit_cost);
  }
}

void PrintPurchaseDocument(SystemProgram&, const CaptureBuild&, CaptureDocument& document, CaptureMode) {
  PackDocumentLines(document);
}

void PostPurchase(SystemProgram&, const CaptureBuild&, CaptureDocument&, CaptureMode, bool&) {}

}  // namespace compras
