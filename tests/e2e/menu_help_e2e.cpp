// The real tavorn in an 80 x 25 pseudo-terminal: the pull-down menu by keys and by the mouse, the
// shipped help file shown by F1, and the program installed by cmake --install, which finds its
// help in any folder and has its manual page.
#include "tests/e2e/tavorn_screen_texts.h"
#include "tests/e2e/vterm_terminal.h"
#include "tests/support/fat_images.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace {

const char* const menu_bar = "       Left     Files     Commands     Options     Right";

struct MenuHelp : testing::Test {
  ScratchDir dir;
  std::unique_ptr<VtermTerminal> t;

  void start(const std::string& program = TAVORN_BIN) {
    TermOptions opt;
    opt.cwd = dir.path;
    t = std::make_unique<VtermTerminal>(std::vector<std::string>{program}, opt);
    ASSERT_TRUE(t->wait_for_text(key_bar_base)) << describe_screen(*t);
    t->settle(50);
  }
  bool panel_shown() { return t->cell(0, 40).text == "╔"; }
};

// What a shell command wrote on its standard output and standard error, and its status.
int run(const std::string& cmd, std::string* out) {
  FILE* p = popen((cmd + " 2>&1").c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out->append(buf, n);
  return pclose(p);
}

TEST_F(MenuHelp, F1ShowsTheShippedHelpPageByPage) {
  std::filesystem::copy_file(TAVORN_HLP_FILE, dir.file("tavorn.hlp"));
  ASSERT_NO_FATAL_FAILURE(start());
  t->send_key("F1");
  ASSERT_TRUE(t->wait_for_text("TAVORN help                               1 of 9"))
      << describe_screen(*t);
  EXPECT_NE(t->row_text(21).find("[ Next ]      [ Previous ]     [ Cancel ]"), std::string::npos);
  EXPECT_EQ(0x0F, pc_attr(t->cell(21, 21))) << "[ Next ] current";
  t->send_key("Enter");
  ASSERT_TRUE(t->wait_for_text("TAVORN help: keys in a panel              2 of 9"))
      << describe_screen(*t);
  t->send_key("Esc");
  ASSERT_TRUE(t->wait_for_gone("TAVORN help")) << describe_screen(*t);
  EXPECT_TRUE(t->wait_for_text(key_bar_base));
}

TEST_F(MenuHelp, TheMenuRunsThePanelItemByKeysAndByTheMouse) {
  ASSERT_NO_FATAL_FAILURE(start());
  t->send_key("F9");
  ASSERT_TRUE(t->wait_for_text(menu_bar)) << describe_screen(*t);
  t->send_key("Enter");
  ASSERT_TRUE(t->wait_for_text("│  Panel       │")) << describe_screen(*t);
  t->send_key("Enter"); // Panel: both panels hidden, the menu gone
  ASSERT_TRUE(t->wait_for_gone("Commands")) << describe_screen(*t);
  t->settle(50);
  EXPECT_FALSE(panel_shown()) << describe_screen(*t);

  // A press on "  Left  " held a moment, let go there, opens the pad; a click on Panel runs it.
  t->mouse_press(0, 7);
  ASSERT_TRUE(t->wait_for_text(menu_bar)) << describe_screen(*t);
  t->settle(50);
  t->mouse_release(0, 7);
  ASSERT_TRUE(t->wait_for_text("│  Panel       │")) << describe_screen(*t);
  t->click(2, 8);
  ASSERT_TRUE(t->wait_for_gone("Commands")) << describe_screen(*t);
  EXPECT_TRUE(t->wait_until([&] { return panel_shown(); })) << describe_screen(*t);

  // A quick click on the bar, its press and release in one write, opens the pad all the same.
  t->send("\x1b[<0;8;1M\x1b[<0;8;1m");
  ASSERT_TRUE(t->wait_for_text("│  Panel       │")) << describe_screen(*t);
  t->send_key("Esc");
  ASSERT_TRUE(t->wait_for_gone("Commands")) << describe_screen(*t);
  // The same on the key bar: F7's label, pressed and let go in one write, asks for the part.
  t->send("\x1b[<0;51;25M\x1b[<0;51;25m");
  ASSERT_TRUE(t->wait_for_text("Create the part")) << describe_screen(*t);
  t->send_key("Esc");
  ASSERT_TRUE(t->wait_for_gone("Create the part")) << describe_screen(*t);
}

// F9, Right, Enter, m, Enter: Make part from the Files pad, as F7 would; the part is in the
// panel once its name is typed.
TEST_F(MenuHelp, MakePartFromTheMenu) {
  ASSERT_NO_FATAL_FAILURE(start());
  t->send_key("F9");
  ASSERT_TRUE(t->wait_for_text(menu_bar)) << describe_screen(*t);
  t->send_key("Right");
  t->send_key("Enter");
  ASSERT_TRUE(t->wait_for_text("  MkPart         F7 ")) << describe_screen(*t);
  t->send("m");
  t->send_key("Enter");
  ASSERT_TRUE(t->wait_for_text("Create the part")) << describe_screen(*t);
  t->send("games");
  t->send_key("Enter");
  ASSERT_TRUE(t->wait_for_gone("Create the part")) << describe_screen(*t);
  EXPECT_TRUE(t->wait_until([&] { return t->row_text(2).find("GAMES") != std::string::npos; }))
      << describe_screen(*t);
}

// The installed program: its files in their usual places, its help found from any folder, and a
// manual page that formats without a warning.
TEST_F(MenuHelp, TheInstalledProgramFindsItsHelpAndHasItsManualPage) {
  std::string prefix = dir.file("prefix"), out;
  ASSERT_EQ(0, run("cmake --install '" TAVORN_BUILD_DIR "' --prefix '" + prefix + "'", &out))
      << out;
  for (const char* f : {"bin/tavorn", "bin/tavorn-fbd", "share/tavorn/tavorn.hlp",
                        "share/man/man1/tavorn.1", "share/man/man1/tavorn-fbd.1"})
    EXPECT_TRUE(std::filesystem::exists(prefix + "/" + f)) << f << "\n" << out;

  std::filesystem::create_directory(dir.file("work"));
  TermOptions opt;
  opt.cwd = dir.file("work"); // no tavorn.hlp here
  t = std::make_unique<VtermTerminal>(std::vector<std::string>{prefix + "/bin/tavorn"}, opt);
  ASSERT_TRUE(t->wait_for_text(key_bar_base)) << describe_screen(*t);
  t->send_key("F1");
  ASSERT_TRUE(t->wait_for_text("1 of 9")) << describe_screen(*t);
  t->send_key("Esc");
  ASSERT_TRUE(t->wait_for_gone("1 of 9"));

  // Both manual pages format without a warning, carry the version the programs tell, and say
  // what they must: every option, command and section a Debian user looks for.
  std::string version = shell_output(std::string(TAVORN_BIN) + " --version");
  version = version.substr(version.find(' ') + 1, version.find('\n') - version.find(' ') - 1);
  struct Page {
    const char* name;
    std::vector<const char*> says;
  } pages[] = {
      {"tavorn",
       {"OPTIONS", "-a image", "-b image", "-h, --help", "-V, --version", "KEYS", "F10",
        "ENVIRONMENT", "TERM", "LANG", "FILES", "BASE.FBD", "tavorn.hlp", "EXIT STATUS", "EXAMPLES",
        "tavorn-fbd(1)"}},
      {"tavorn-fbd",
       {"SYNOPSIS",
        "OPTIONS",
        "-h, --help",
        "-V, --version",
        "COMMANDS",
        "dump catalog",
        "load csv catalog",
        "check catalog",
        "find catalog mask [text]",
        "add catalog part",
        "--box name",
        "--flat",
        "--label",
        "CSV FORMAT",
        "ENVIRONMENT",
        "FILES",
        "EXIT STATUS",
        "EXAMPLES",
        "tavorn-fbd add --box BOX1",
        "tavorn-fbd find BASE.FBD",
        "tavorn-fbd dump BASE.FBD > catalog.csv",
        "tavorn-fbd load catalog.csv",
        "tavorn(1)"}},
  };
  for (const Page& p : pages) {
    SCOPED_TRACE(p.name);
    std::string page = prefix + "/share/man/man1/" + p.name + ".1";
    out.clear();
    EXPECT_EQ(0, run("groff -man -Tutf8 -ww -z '" + page + "'", &out));
    EXPECT_EQ(out, "") << "groff warnings";
    out.clear();
    ASSERT_EQ(0, run("MANWIDTH=200 man -l '" + page + "' | col -b", &out)) << out;
    EXPECT_NE(out.find("tavorn " + version), std::string::npos) << version;
    for (const char* s : p.says) EXPECT_NE(out.find(s), std::string::npos) << s;
  }
}

} // namespace
