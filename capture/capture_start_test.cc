// Start-up and the end of a run: the form at the first warehouse prompt,
// leaving without a document, a full document file, the builds' forms.
#include <gtest/gtest.h>

#include "testkit/capture_test_support.h"
#include "capture/capture_program.h"
#include "capture/register.h"
#include "common/records/flags.h"
#include "suite/register.h"

namespace compras::capture_test {
namespace {

TEST(CaptureStart, TheFormAtTheFirstWarehousePrompt) {
  Fixture f;
  HeadlessSession s(f.inst);
  ASSERT_TRUE(s.Start(kK00));
  ASSERT_TRUE(s.script_ended());
  EXPECT_EQ(s.Row(6), " Almacen R                                       │ 2  BODEGA NORTE          │   ");
  EXPECT_EQ(s.Row(8), " Factura                    Fecha  aammdd                                       ");
  EXPECT_EQ(s.Row(10), " Proveedor" + Blanks(70));
  EXPECT_EQ(s.Row(14), " Descuento         %" + Blanks(60));
  EXPECT_EQ(s.Row(18), " │Registro      0│" + Blanks(62));
  EXPECT_EQ(s.Row(20), " │Máximo       50│" + Blanks(62));
  EXPECT_EQ(s.Row(23), "  Número de almacen que recibe.  1 a 9.  Enter = almacen 1.  ESC para terminar  ");
  // The blank cells of the header: the typed cells blink, the names do not.
  EXPECT_EQ(s.AttrAt(8, 36), kMessage);
  EXPECT_EQ(s.AttrAt(8, 44), kFace);
  EXPECT_EQ(s.AttrAt(10, 14), kMessage);
  EXPECT_EQ(s.AttrAt(14, 20), kFace);
  EXPECT_EQ(s.AttrAt(6, 14), kInput);  // the warehouse being typed
  EXPECT_EQ(s.AttrAt(18, 17), kFace);
}

TEST(CaptureStart, EscAtTheFirstWarehousePromptEndsWithNothingWritten) {
  for (Key key : {kEsc, kUp}) {
    Fixture f;
    HeadlessSession s(f.inst);
    const auto before = AllFiles(f.inst.dir());
    s.Press(key);
    ASSERT_TRUE(s.Start(kK00));
    EXPECT_FALSE(s.script_ended());  // the program ended by itself
    EXPECT_EQ(ChangedFiles(before, AllFiles(f.inst.dir())), std::vector<std::string>{});  // no flag, nothing
  }
}

TEST(CaptureStart, AFullDocumentFileEndsTheProgram) {
  Fixture f;
  f.company.UpdateDocument(2, [](PurchaseDocument& d) { d.counter.set(50); });
  HeadlessSession s(f.inst);
  ASSERT_TRUE(s.Start(kK00));
  ASSERT_TRUE(s.script_ended());  // waiting on the message
  EXPECT_EQ(s.Row(23), " No hay espacio                 " + Blanks(48));
  EXPECT_EQ(s.Row(18), " │Registro     50│" + Blanks(62));

  HeadlessSession again(f.inst);
  again.Press(kEnter);
  ASSERT_TRUE(again.Start(kK00));
  EXPECT_FALSE(again.script_ended());  // one key, and the program is over
}

TEST(CaptureStart, OneNumberLeftIsEnough) {
  Fixture f;
  f.company.UpdateDocument(2, [](PurchaseDocument& d) { d.counter.set(49); });
  HeadlessSession s(f.inst);
  s.Press(kEnter);  // warehouse 1
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_EQ(s.Row(23), "  Número de factura.  ESC para regresar." + Blanks(40));
}

TEST(CaptureStart, EachBuildPaintsItsForm) {
  const struct {
    std::string_view build;
    std::string row12;
  } cases[] = {
      {kK00, " Iesp" + Blanks(75)},
      {kK02, " Iesp" + Blanks(75)},
      {kK03, " Iesp" + Blanks(75)},
      {kK01, " Iesp" + Blanks(47) + "Tabla iva │" + Blanks(15) + "│ "},
  };
  for (const auto& c : cases) {
    Fixture f;
    HeadlessSession s(f.inst);
    s.Press(kEnter);
    ASSERT_TRUE(s.Start(c.build));
    EXPECT_EQ(s.Row(12), c.row12) << c.build;
  }
}

TEST(CaptureStart, AProgramPasswordRefusedEndsTheRun) {
  Fixture f;
  f.company.SetProgramPassword(81, "CLAVE");
  HeadlessSession s(f.inst);
  s.Type("OTRAS");
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_FALSE(s.script_ended());
  EXPECT_EQ(s.FileBytes(kSystemStateFileName), "1");  // the system is marked as left
}

// Stands in for the supplier maintenance: notes the suite flags as they are
// while the capture that started it still runs.
class FlagsWitness : public Program {
 public:
  using Program::Program;
  static inline std::string seen;
  void Run() override {
    seen = ReadFileBytes(ws().installation() / "DIRAVE.RUV");
  }
  static std::string ReadFileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST(CaptureStart, TheSuiteFlagsAreLoweredOnceTheRunThatRegisteredEnds) {
  ProgramRegistry registry;
  RegisterSuitePrograms(registry);
  RegisterCapturePrograms(registry);
  registry.Register(kSupplierMaintenancePath, FactoryOf<FlagsWitness>());
  Fixture f;
  f.inst.WriteFile("DIRAVE.RUV", std::string(104, '1'));
  HeadlessSession s(f.inst, {}, &registry);
  TypeHeader(s);
  TypeLine(s, "1010002", "10", "3");
  ToTheChoice(s);
  s.Type("R");
  // The next document, up to F1 at its supplier: the flags are still up.
  s.Press(kEnter).Type("124\r").Type("240315").Press(kF1);
  s.Press(kEsc, 4);  // back to the warehouse prompt, and leave
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_FALSE(s.script_ended());
  EXPECT_EQ(FlagsWitness::seen, std::string(104, '1'));
  std::string expected(104, '1');
  for (int flag : {97, 100, 101}) expected[static_cast<std::size_t>(flag - 1)] = '0';
  EXPECT_EQ(f.inst.ReadFile("DIRAVE.RUV"), expected);
}

TEST(CaptureStart, ARunThatRegisteredNothingLeavesTheFlags) {
  Fixture f;
  f.inst.WriteFile("DIRAVE.RUV", std::string(104, '1'));
  HeadlessSession s(f.inst);
  TypeHeader(s);
  TypeLine(s, "1010002", "10", "3");
  ToTheChoice(s);
  s.Type("C").Press(kEsc);
  ASSERT_TRUE(s.Start(kK00));
  EXPECT_FALSE(s.script_ended());
  EXPECT_EQ(f.inst.ReadFile("DIRAVE.RUV"), std::string(104, '1'));
}

}  // namespace
}  // namespace compras::capture_test
