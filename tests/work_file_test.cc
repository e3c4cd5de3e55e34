// The work-file builder on a headless workstation: delete, open, write with
// the marker, sort with the kit, reopen and read back; the count kept by the
// list; the sort error line, its one key and the end of the program.
#include "common/work_file.h"

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "common/records/fields.h"
#include "common/system_program.h"
#include "common/work_parts.h"
#include "platform/cp437.h"
#include "platform/keys.h"
#include "platform/program.h"
#include "platform/sort_kit.h"
#include "testkit/testkit.h"

namespace compras {
namespace {

using testkit::HeadlessSession;
using testkit::TempInstallation;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The item search list's record: name, item code, marker.
struct ItemEntry {
  Text<45> name;
  Text<7> code;
  Int16 marker;
};
COMPRAS_RECORD_SIZE(ItemEntry, 54);
COMPRAS_FIELD_AT(ItemEntry, marker, 53);

constexpr WorkFileKind kItemList{102, 22, "01\\45\\A\\A"};
constexpr char kItemListName[] = "C:102ABC.ALM";

ItemEntry Entry(std::string_view name, std::string_view code) {
  ItemEntry e;
  e.name.Set(name);
  e.code.Set(code);
  e.marker.set(0);  // the builder puts the marker
  return e;
}

const SortMessages kMessages{" Ordenando Indice, Favor de Esperar...", kSortErrorText, false};

class TestProgram : public SystemProgram {
 public:
  TestProgram(Workstation& ws, std::function<void(SystemProgram&)> body) : SystemProgram(ws), body_(std::move(body)) {
    sign_on.file_names[0] = "F:DATABC.ALM";
  }
  void Run() override { body_(*this); }

 private:
  std::function<void(SystemProgram&)> body_;
};

class WorkFileTest : public ::testing::Test {
 protected:
  // Runs `body` as a program of the system; true when it ran to its end.
  void Run(std::function<void(SystemProgram&)> body) {
    bool* finished = &finished_;
    finished_ = false;
    registry_ = std::make_unique<ProgramRegistry>();
    registry_->Register("PRUEBA", [body, finished](Workstation& ws) -> std::unique_ptr<Program> {
      return std::make_unique<TestProgram>(ws, [body, finished](SystemProgram& p) {
        body(p);
        *finished = true;
      });
    });
    session_ = std::make_unique<HeadlessSession>(inst_, Settings(), registry_.get());
    for (Key k : keys_) session_->Press(k);
    ASSERT_TRUE(session_->Start("PRUEBA"));
  }
  // The names of a list's records, in order, read on its channel.
  static std::vector<std::string> Names(const WorkList<ItemEntry>& list) {
    std::vector<std::string> names;
    for (std::uint64_t i = 1; i <= list.count(); ++i) names.push_back(list.Read(i).name.Trimmed());
    return names;
  }

  TempInstallation inst_;
  std::unique_ptr<ProgramRegistry> registry_;
  std::unique_ptr<HeadlessSession> session_;
  std::vector<Key> keys_;
  bool finished_ = false;
};

TEST_F(WorkFileTest, NamesAndCommandOfTheItemSearchList) {
  Run([](SystemProgram& p) {
    EXPECT_EQ(WorkFileName(p, 102), kItemListName);
    EXPECT_EQ(SortCommandString(WorkFileName(p, 102), sizeof(ItemEntry), kItemList.keys),
              "2\\1\\0\\0\\C:102ABC.ALM\\C:102ABC.ALM\\0\\54\\N\\N\\0\\01\\45\\A\\A\\0\\Y\\D\\53\\2\\I\\E\\0\\0");
  });
  EXPECT_TRUE(finished_);
}

TEST_F(WorkFileTest, BuildsSortsAndReopensTheList) {
  std::vector<std::string> names, codes;
  std::uint64_t count = 0;
  Run([&](SystemProgram& p) {
    WorkFileBuilder<ItemEntry> build(p, kItemList);
    build.Add(Entry("tuerca", "1010002"));
    build.Add(Entry("Arandela", "1010003"));
    build.Add(Entry("BROCA", "1010004"));
    WorkList<ItemEntry> list = std::move(build).Sort(kMessages);
    count = list.count();
    EXPECT_EQ(list.written(), 3u);
    EXPECT_TRUE(p.channels().IsOpen(22));
    names = Names(list);
    list.ForEach([&](std::uint64_t i, const ItemEntry& e) {
      EXPECT_EQ(e.marker.get(), 1) << "record " << i;
      codes.push_back(e.code.str());
    });
  });
  EXPECT_TRUE(finished_);
  EXPECT_EQ(count, 3u);
  EXPECT_THAT(names, ElementsAre("Arandela", "BROCA", "tuerca"));
  EXPECT_THAT(codes, ElementsAre("1010003", "1010004", "1010002"));
  // The busy notice stays on the status line.
  EXPECT_EQ(session_->Text(23, 1, 40), "  Ordenando Indice, Favor de Esperar... ");
  EXPECT_EQ(session_->FileBytes(kItemListName).size(), 3u * 54);
}

TEST_F(WorkFileTest, RebuildStartsFromAnEmptyFile) {
  std::uint64_t first = 0, second = 0;
  Run([&](SystemProgram& p) {
    WorkList<ItemEntry> list = BuildWorkFile<ItemEntry>(p, kItemList, kMessages, [](auto& build) {
      for (int i = 0; i < 10; ++i) build.Add(Entry("ITEM " + std::to_string(i), "1010002"));
    });
    first = list.count();
    // The list stays open on channel 22 while the next build starts.
    list = BuildWorkFile<ItemEntry>(p, kItemList, kMessages, [](auto& build) {
      build.Add(Entry("OTRO", "1010009"));
      build.Add(Entry("ALGO", "1010008"));
    });
    second = list.count();
  });
  EXPECT_EQ(first, 10u);
  EXPECT_EQ(second, 2u);
  EXPECT_EQ(session_->FileBytes(kItemListName).size(), 2u * 54);
}

TEST_F(WorkFileTest, EmptyBuildGivesAnEmptyList) {
  bool empty = false;
  Run([&](SystemProgram& p) {
    empty = BuildWorkFile<ItemEntry>(p, kItemList, kMessages, [](auto&) {}).empty();
  });
  EXPECT_TRUE(finished_);
  EXPECT_TRUE(empty);
}

TEST_F(WorkFileTest, ListOfMoreThanSixteenBitsReadsEveryRecord) {
  constexpr std::uint64_t kRecords = 70000;
  std::uint64_t count = 0, visited = 0;
  bool ordered = true;
  Run([&](SystemProgram& p) {
    WorkList<ItemEntry> list = BuildWorkFile<ItemEntry>(p, kItemList, kMessages, [](auto& build) {
      for (std::uint64_t i = kRecords; i >= 1; --i) {
        char name[16];
        std::snprintf(name, sizeof name, "N%07llu", static_cast<unsigned long long>(i));
        build.Add(Entry(name, "1010002"));
      }
    });
    count = list.count();
    std::string last;
    list.ForEach([&](std::uint64_t, const ItemEntry& e) {
      ++visited;
      if (e.name.str() < last) ordered = false;
      last = e.name.str();
    });
  });
  EXPECT_EQ(count, kRecords);
  EXPECT_EQ(visited, kRecords);
  EXPECT_TRUE(ordered);
}

// The sort in memory gives the list and the file of the kit's sort of the
// file: records already in order (checked in parts side by side), out of
// order only where two parts meet or anywhere else, and names that are one
// key for the kit ("tuerca", "TUERCA"), which keep the order they came in.
TEST_F(WorkFileTest, TheSortInMemoryIsTheKitsSortOfTheFile) {
  constexpr std::uint64_t kRecords = 20000;
  struct Case {
    const char* name;
    std::uint64_t swapped;  // 0-based record whose name changes place with the next one's; kRecords: none
  };
  const int parts = WorkParts(kRecords, 4096);
  ASSERT_GT(parts, 1) << "the machine has one processor";
  const Case cases[] = {
      {"in order", kRecords},
      {"out of order where two parts meet", PartBegin(1, parts, kRecords) - 1},
      {"out of order at the last part's start", PartBegin(parts - 1, parts, kRecords)},
      {"out of order at the end", kRecords - 2},
      {"out of order at the start", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> names;
    for (std::uint64_t i = 0; i < kRecords; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, i % 7 == 0 ? "n%07llu" : "N%07llu", static_cast<unsigned long long>(i / 2));
      names.push_back(name);
    }
    if (c.swapped < kRecords) std::swap(names[c.swapped], names[c.swapped + 1]);
    std::string by_kit, in_memory, file_by_kit, file_in_memory;
    for (bool memory : {false, true}) {
      Run([&](SystemProgram& p) {
        WorkFileBuilder<ItemEntry> build(p, kItemList, WorkFileWrites::kAtTheSort);
        for (std::uint64_t i = 0; i < kRecords; ++i) build.Add(Entry(names[i], std::to_string(1000000 + i)));
        WorkList<ItemEntry> list =
            memory ? std::move(build).SortInMemory(kMessages) : std::move(build).Sort(kMessages);
        EXPECT_EQ(list.count(), kRecords);
        std::string& bytes = memory ? in_memory : by_kit;
        list.ForEach([&](std::uint64_t, const ItemEntry& e) {
          bytes.append(reinterpret_cast<const char*>(&e), sizeof e);
        });
      });
      EXPECT_TRUE(finished_);
      (memory ? file_in_memory : file_by_kit) = session_->FileBytes(kItemListName);
    }
    EXPECT_EQ(in_memory, by_kit);
    EXPECT_EQ(file_in_memory, file_by_kit);
    EXPECT_EQ(file_in_memory, in_memory);
  }
}

TEST_F(WorkFileTest, KeptListIsOpenedAgainAfterTheCallerClosedIt) {
  std::vector<std::string> names;
  Run([&](SystemProgram& p) {
    WorkList<ItemEntry> list = BuildWorkFile<ItemEntry>(p, kItemList, kMessages, [](auto& build) {
      build.Add(Entry("B", "1010002"));
      build.Add(Entry("A", "1010003"));
    });
    p.channels().Close(22);
    list.Reopen();
    names = Names(list);
  });
  EXPECT_THAT(names, ElementsAre("A", "B"));
}

// The screen as one text, row after row, so that a line that wrapped onto the
// next row reads as printed.
std::string ScreenText(const HeadlessSession& s) {
  std::string text;
  for (int row = 1; row <= Screen::kRows; ++row) text += s.Row(row);
  return text;
}

TEST_F(WorkFileTest, SortErrorShowsTheLineWaitsForOneKeyAndEndsTheProgram) {
  keys_ = {'x', 'y'};
  bool reached_after_sort = false;
  Run([&](SystemProgram& p) {
    // A key past the end of the 54-byte record: the kit refuses the command.
    constexpr WorkFileKind kBadKeys{102, 22, "50\\10\\A\\A"};
    WorkFileBuilder<ItemEntry> build(p, kBadKeys);
    build.Add(Entry("B", "1010002"));
    std::move(build).Sort(kMessages);
    reached_after_sort = true;
  });
  EXPECT_FALSE(finished_);
  EXPECT_FALSE(reached_after_sort);
  EXPECT_FALSE(session_->script_ended());
  EXPECT_EQ(session_->keys_left(), 1u);  // one key, not two
  EXPECT_THAT(ScreenText(*session_),
              HasSubstr("*** ERROR AL ORDENAR ARCHIVO INDICE ...VERFIFIQUE QUE HAYA ESPACIO SUFICIENTE " +
                        std::to_string(kSortBadKey)));
  // The work file is as the build left it.
  EXPECT_EQ(session_->FileBytes(kItemListName).size(), 54u);
}

TEST_F(WorkFileTest, SortErrorWithTheCountWaitsOnlyOnce) {
  keys_ = {'x', 'y'};
  Run([&](SystemProgram& p) {
    constexpr WorkFileKind kBadType{102, 22, "01\\45\\A\\Q"};
    WorkFileBuilder<ItemEntry> build(p, kBadType);
    build.Add(Entry("B", "1010002"));
    std::move(build).Sort({" Ordenando indice, Favor de esperar...", kSortErrorTextVerifique, true});
  });
  EXPECT_FALSE(finished_);
  EXPECT_EQ(session_->keys_left(), 1u);
  EXPECT_THAT(ScreenText(*session_), HasSubstr("...VERIFIQUE QUE HAYA ESPACIO SUFICIENTE 3 - 0 "));
}

TEST_F(WorkFileTest, NoRoomForTheSortEndsTheProgramWithTheFileAsBuilt) {
  keys_ = {kEnter};
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  Run([&](SystemProgram& p) {
    WorkFileBuilder<ItemEntry> build(p, kItemList);
    for (int i = 0; i < 100; ++i) build.Add(Entry("ITEM " + std::to_string(100 - i), "1010002"));
    // From here on no file of this process may grow past 4096 bytes: the
    // sorted copy of 5400 bytes cannot be written.
    struct rlimit limited = saved;
    limited.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    std::move(build).Sort(kMessages);
  });
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(finished_);
  EXPECT_EQ(session_->keys_left(), 0u);
  EXPECT_FALSE(session_->script_ended());
  EXPECT_THAT(ScreenText(*session_), HasSubstr("ESPACIO SUFICIENTE " + std::to_string(kErrDiskFull)));
  std::string bytes = session_->FileBytes(kItemListName);
  ASSERT_EQ(bytes.size(), 100u * 54);
  EXPECT_EQ(bytes.substr(0, 8), "ITEM 100");  // still in the order written
}

TEST(SortErrorLineTest, PrintsNumbersWithTheirSignPositions) {
  EXPECT_EQ(SortErrorLine({"", "*** X", false}, 61, 0), "*** X 61 ");
  EXPECT_EQ(SortErrorLine({"", "*** X", true}, 61, 0), "*** X 61 - 0 ");
  EXPECT_EQ(SortErrorLine({"", "*** X", true}, 3, 70000), "*** X 3 - 70000 ");
}

}  // namespace
}  // namespace compras
