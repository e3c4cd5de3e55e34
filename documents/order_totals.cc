// The order's lines, its totals and the printed order.
#include "documents/order_program.h"

namespace compras {

void OrderProgram::StartLineEntry() {}

OrderProgram::OrderEnd OrderProgram::LinesAndTotals() { return OrderEnd::kNext; }

bool OrderProgram::SaveOrderSupplier(int, const std::string&, bool) { return true; }

}  // namespace compras
