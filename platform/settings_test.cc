/*
 * Checks that settings read from the environment are copies, which still hold after the variables
 * are put back.
 */
#include "platform/settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

namespace compras {
namespace {

// Sets an environment variable for one test and puts back what was there.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : name_(name) {
    // Copied before setenv, which may overwrite or move the text getenv points to.
    if (const char* old = ::getenv(name)) old_ = old;
    ::setenv(name, value, 1);
  }
  ~ScopedVariable() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Not a copy: the name must outlive this object, as string literals do.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(SettingsTest, TakesTheComprasVariablesOfTheEnvironment) {
  Settings settings;
  {
    ScopedVariable drive("COMPRAS_UNIDAD_F", "/datos/f");
    ScopedVariable date("COMPRAS_FECHA", "");
    // Has the prefix inside its name but not at the start, so it is passed over.
    ScopedVariable other("OTRA_COSA_COMPRAS_X", "no");
    settings = Settings::FromEnvironment();
  }
  EXPECT_EQ(settings.Get("COMPRAS_UNIDAD_F"), "/datos/f");
  // An empty value counts as set: an empty string, not nullopt.
  EXPECT_EQ(settings.Get("COMPRAS_FECHA"), "");
  EXPECT_EQ(settings.Get("OTRA_COSA_COMPRAS_X"), std::nullopt);
  EXPECT_EQ(settings.Get("COMPRAS_NINGUNA"), std::nullopt);
  settings.Set("COMPRAS_IMPRESORA", "|lp");
  EXPECT_EQ(settings.Get("COMPRAS_IMPRESORA"), "|lp");
}

}  // namespace
}  // namespace compras
