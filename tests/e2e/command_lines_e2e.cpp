// Both programs' command lines as a shell runs them, with no terminal: the short and long
// forms of every option, -aFILE and --opt=value, -- before an operand that looks like an
// option, usage errors on standard error with status 2, help and version on standard output
// with status 0, and a standard output that cannot be written (/dev/full) failing with status 1.
#include "tests/e2e/vterm_terminal.h"
#include "tests/support/fat_images.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

struct Ran {
  int status;
  std::string out, err;
};

// The command in the folder, its standard input from /dev/null and its output kept apart.
Ran run_in(const ScratchDir& dir, const std::string& command, const char* out_to = nullptr) {
  std::string out = dir.file("out"), err = dir.file("err");
  std::filesystem::remove(out);
  std::string cmd = "cd " + shq(dir.path) + " && " + command + " </dev/null >" +
                    (out_to ? out_to : shq(out)) + " 2>" + shq(err) + "; echo $?";
  int status = std::atoi(shell_output(cmd).c_str());
  return {status, shell_output("cat " + shq(out)), shell_output("cat " + shq(err))};
}

struct Case {
  const char* args;
  int status;
  const char* out; // what standard output starts with ("" for nothing at all)
  const char* err; // what standard error holds ("" for nothing at all)
};

void expect_cases(const ScratchDir& dir, const char* bin, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    Ran r = run_in(dir, std::string(bin) + " " + c.args);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
    if (*c.out)
      EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << c.args << ": " << r.out;
    else
      EXPECT_EQ(r.out, "") << c.args;
    if (*c.err)
      EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << ": " << r.err;
    else
      EXPECT_EQ(r.err, "") << c.args;
  }
}

TEST(CommandLines, Tavorn) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.file("empty"));
  expect_cases(dir, TAVORN_BIN,
               {
                   {"-h", 0, "usage: tavorn ", ""},
                   {"--help", 0, "usage: tavorn ", ""},
                   {"-V", 0, "tavorn ", ""},
                   {"--version", 0, "tavorn ", ""},
                   // -aFILE and -a FILE both name the drive's image (here a folder of none).
                   {"-aempty", 2, "", "tavorn: empty: no diskette images"},
                   {"-b empty", 2, "", "tavorn: empty: no diskette images"},
                   {"-x", 2, "", "tavorn: unknown option: -x"},
                   {"-Vx", 0, "tavorn ", ""},
                   {"--bogus", 2, "", "tavorn: unknown option: --bogus"},
                   {"--help=yes", 2, "", "tavorn: unknown option: --help=yes"},
                   {"-a", 2, "", "tavorn: option needs an argument: -a"},
                   {"stray", 2, "", "tavorn: unexpected argument: stray"},
                   {"-- -a", 2, "", "tavorn: unexpected argument: -a"},
               });
  for (const char* args : {"--version", "--help"}) {
    Ran r = run_in(dir, std::string(TAVORN_BIN) + " " + args, "/dev/full");
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_NE(r.err.find("tavorn: standard output: No space left on device"), std::string::npos)
        << args << ": " << r.err;
  }
}

TEST(CommandLines, TavornFbd) {
  ScratchDir dir;
  make_image(dir.file("disk1.img"), 360);
  put_file(dir.file("disk1.img"), "README.TXT");
  expect_cases(dir, TAVORN_FBD_BIN,
               {
                   {"-h", 0, "usage: tavorn-fbd ", ""},
                   {"--help", 0, "usage: tavorn-fbd ", ""},
                   {"-V", 0, "tavorn-fbd ", ""},
                   {"--version", 0, "tavorn-fbd ", ""},
                   {"dump --help", 0, "usage: tavorn-fbd dump BASE.FBD\n", ""},
                   {"load -h", 0, "usage: tavorn-fbd load ", ""},
                   {"check --help", 0, "usage: tavorn-fbd check ", ""},
                   {"find X --help", 0, "usage: tavorn-fbd find ", ""},
                   {"add --help", 0, "usage: tavorn-fbd add ", ""},
                   {"", 2, "", "tavorn-fbd: no command given"},
                   {"-x dump BASE.FBD", 2, "", "tavorn-fbd: unknown option -x"},
                   {"frob", 2, "", "tavorn-fbd: unknown command frob"},
                   {"dump", 2, "", "tavorn-fbd: dump: too few arguments\nusage: tavorn-fbd dump"},
                   {"dump a b", 2, "", "tavorn-fbd: dump: too many arguments"},
                   {"dump --bogus BASE.FBD", 2, "", "tavorn-fbd: dump: unknown option --bogus"},
                   // After --, a name that starts with "-" is the catalog's.
                   {"dump -- -odd.fbd", 1, "", "tavorn-fbd: -odd.fbd: "},
                   {"add --box", 2, "", "tavorn-fbd: add: --box needs a name"},
                   {"add --box=SEVENCH BASE.FBD S:\\\\X disk1.img", 2, "",
                    "add: --box SEVENCH: a box name has 1 to 6 characters"},
               });
  // --box=NAME and --box NAME are the same option.
  for (const char* box : {"--box=ONE", "--box ONE"}) {
    std::filesystem::remove(dir.file("BASE.FBD"));
    Ran r = run_in(dir, std::string(TAVORN_FBD_BIN) + " add " + box + " BASE.FBD X disk1.img");
    EXPECT_EQ(r.status, 0) << box << ": " << r.err;
    Ran d = run_in(dir, std::string(TAVORN_FBD_BIN) + " find BASE.FBD '*.*' ONE");
    EXPECT_EQ(d.status, 0) << box << ": " << d.out << d.err;
  }
  for (const char* args : {"--version", "dump BASE.FBD", "add --help"}) {
    Ran r = run_in(dir, std::string(TAVORN_FBD_BIN) + " " + args, "/dev/full");
    EXPECT_EQ(r.status, 1) << args;
    EXPECT_NE(r.err.find("tavorn-fbd: standard output: No space left on device"), std::string::npos)
        << args << ": " << r.err;
  }
}

} // namespace
