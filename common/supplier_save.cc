#include "common/supplier_save.h"

#include "common/data_files.h"
#include "common/messages.h"
#include "common/records/company_record.h"
#include "common/records/supplier_record.h"

namespace compras {

bool SaveSupplier(SystemProgram& program, int n, std::string_view name, SupplierSave kind) {
  const bool is_new = kind == SupplierSave::kNew;
  // The number is taken only while it is still free, and a rename applies
  // only to a supplier still in use: another workstation may have added or
  // deleted it since it was read.
  bool written = false;
  UpdateSupplier(program, n, [&](SupplierRecord& r) {
    if (r.InUse() == is_new) return false;
    if (is_new) {
      r.SetNew(name);
    } else {
      r.status.set(kInUseMark);
      r.name.Set(name);
    }
    written = true;
    return true;
  });
  if (!written) {
    if (is_new) {
      ShowErrorExists(program.ws());
    } else {
      ShowErrorNotFound(program.ws());
    }
    return false;
  }
  if (is_new) ChangeSuppliersInUse(program, +1);
  return true;
}

void ChangeSuppliersInUse(SystemProgram& program, int by) {
  UpdateCompanyRecord(program, [by](CompanyRecord& c) { c.suppliers_in_use.set(c.suppliers_in_use.get() + by); });
}

}  // namespace compras
