// The real tavorn in a folder whose catalog came from a DOS diskette as base.fbd: it is the
// catalog, and no BASE.FBD is made beside it; with two such files tavorn takes neither.
#include "tests/e2e/vterm_terminal.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Directory order is unspecified, so the names are sorted for comparison. The sort goes by byte
// value, which puts Base.Fbd before base.fbd.
std::vector<std::string> folder(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

#ifdef TAVORN_FBD_BIN
// Makes a one-item catalog under exactly the given spelling: the tool writes LOADED.FBD and mv
// renames it. The CSV is removed so that folder() later finds catalogs only.
void load(const ScratchDir& dir, const std::string& name, const std::string& item) {
  // The unnamed stream closes at the end of this statement, so the CSV is complete on disk before
  // the command reads it.
  std::ofstream(dir.file("items.csv"))
      << "path,name,ext,kind,date,time,size,box,disk,ndsk,note\n," << item
      << ",DAT,file,1995-03-14,10:20:30,1000,BOX1,D1,1,note\n";
  std::string cmd = "cd '" + dir.path +
                    "' && '" TAVORN_FBD_BIN "' load items.csv LOADED.FBD && mv LOADED.FBD '" +
                    name + "' && rm items.csv";
  // A failed assertion here leaves load only; the calling test still runs on.
  ASSERT_EQ(0, std::system(cmd.c_str())) << cmd;
}

TEST(TavornCatalogName, LowerCaseCatalogIsOpenedAndNoOtherIsMade) {
  ScratchDir dir;
  load(dir, "base.fbd", "FROMDOS");
  TermOptions opt;
  opt.cwd = dir.path;
  VtermTerminal t({TAVORN_BIN}, opt);
  ASSERT_TRUE(t.wait_for_text("10Quit")) << describe_screen(t);
  // The name is padded to eight columns and one more separates the extension, hence two spaces
  // after the seven letters of FROMDOS.
  EXPECT_TRUE(t.wait_for_text("FROMDOS  DAT")) << describe_screen(t);
  EXPECT_EQ(std::vector<std::string>{"base.fbd"}, folder(dir.path));
  t.send_key("F10");
  ASSERT_TRUE(t.wait_for_text("Do you wish to quit the TAVORN ?")) << describe_screen(t);
  t.send_key("Enter");
  ASSERT_TRUE(t.wait_exit()) << describe_screen(t);
  // Looked at again after the exit, since a second catalog could also be made while quitting.
  EXPECT_EQ(std::vector<std::string>{"base.fbd"}, folder(dir.path));
}

TEST(TavornCatalogName, TwoCatalogsInOtherCasesAreNamedAndNeitherIsTaken) {
  ScratchDir dir;
  load(dir, "base.fbd", "ONE");
  load(dir, "Base.Fbd", "TWO");
  TermOptions opt;
  opt.cwd = dir.path;
  // Keeps standard error apart from the screen, so that the refusal can be read from err_text.
  opt.separate_stderr = true;
  VtermTerminal t({TAVORN_BIN}, opt);
  // No key is sent: the program has to end by itself.
  ASSERT_TRUE(t.wait_exit()) << describe_screen(t);
  EXPECT_EQ(1, t.exit_code());
  EXPECT_NE(std::string::npos,
            t.err_text.find("BASE.FBD: Base.Fbd and base.fbd both differ from it only in case; "
                            "rename the one to use to BASE.FBD"))
      << t.err_text;
  EXPECT_FALSE(t.altscreen);
  EXPECT_EQ((std::vector<std::string>{"Base.Fbd", "base.fbd"}), folder(dir.path));
}
#endif

} // namespace
