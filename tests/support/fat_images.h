// FAT diskette images made in the test with mkfs.fat and mtools, files put on them with chosen
// dates, byte patches that damage a good image in a named way, and what mdir and mlabel say of
// an image, for comparing the program's listings and labels with theirs.
#pragma once

#include "diskette/fat_layout.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// mtools told to take any image, and mkfs.fat and fsck.fat found also by users whose PATH
// leaves out the system folders.
inline void tool_env() {
  setenv("MTOOLS_SKIP_CHECK", "1", 1);
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin";
  if (path.find("/usr/sbin") == std::string::npos)
    setenv("PATH", (path + ":/usr/sbin:/sbin").c_str(), 1);
}

// The exit status of a shell command line.
inline int shell_status(const std::string& cmd) {
  tool_env();
  int st = std::system(cmd.c_str());
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

inline void shell(const std::string& cmd) {
  ASSERT_EQ(shell_status(cmd), 0) << cmd;
}

// What a command line writes on standard output.
inline std::string shell_output(const std::string& cmd) {
  tool_env();
  std::string out;
  if (std::FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// A shell word: the text in single quotes.
inline std::string shq(const std::string& s) {
  return "'" + s + "'";
}

// A fresh image of kb kilobytes (1440, 2880, ...); extra goes to mkfs.fat (e.g. "-r 16").
inline void make_image(const std::string& img, int kb, const std::string& extra = "") {
  std::remove(img.c_str());
  shell("mkfs.fat -C " + extra + " " + shq(img) + " " + std::to_string(kb) + " >/dev/null");
}

// Puts a file of `bytes` bytes named dos_path ("README.TXT", "GAMES/DOOM.EXE", or a long name)
// on the image, with the modification time `when` ("1995-06-07 12:34:56").
inline void put_file(const std::string& img, const std::string& dos_path, long bytes = 10,
                     const std::string& when = "1995-06-07 12:34:56") {
  std::string tmp = img + ".put";
  {
    std::ofstream f(tmp, std::ios::binary);
    for (long i = 0; i < bytes; i++) f.put(static_cast<char>('a' + i % 26));
  }
  shell("touch -d " + shq(when) + " " + shq(tmp));
  shell("mcopy -m -o -i " + shq(img) + " " + shq(tmp) + " " + shq("::/" + dos_path));
  std::remove(tmp.c_str());
}

// Puts a file holding exactly bytes (code page 866 text, CR LF lines) at dos_path.
inline void put_text(const std::string& img, const std::string& dos_path,
                     const std::string& bytes) {
  std::string tmp = img + ".put";
  std::ofstream(tmp, std::ios::binary) << bytes;
  shell("mcopy -o -i " + shq(img) + " " + shq(tmp) + " " + shq("::/" + dos_path));
  std::remove(tmp.c_str());
}

// A directory dos_path ("GAMES", "GAMES/OLD") dated `when`, copied in as a folder so that
// mcopy keeps its date.
inline void make_dir(const std::string& img, const std::string& dos_path,
                     const std::string& when = "1995-06-07 12:34:56") {
  size_t slash = dos_path.rfind('/');
  std::string name = slash == std::string::npos ? dos_path : dos_path.substr(slash + 1);
  std::string parent = slash == std::string::npos ? "" : dos_path.substr(0, slash + 1);
  std::string tmp = img + ".dir", folder = tmp + "/" + name;
  shell("rm -rf " + shq(tmp) + " && mkdir -p " + shq(folder) + " && touch -d " + shq(when) + " " +
        shq(folder) + " && mcopy -s -m -i " + shq(img) + " " + shq(folder) + " " +
        shq("::/" + parent) + " && rm -rf " + shq(tmp));
}

inline void set_label(const std::string& img, const std::string& label) {
  shell("mlabel -i " + shq(img) + " " + shq("::" + label));
}

// Two diskettes that carry the same labels, BOX1 DSK04, under their own serials: one holds
// KEEP.TXT, GONE.TXT and GROW.TXT, the other OTHER.TXT.
inline void make_twin_diskettes(const std::string& one, const std::string& two) {
  make_image(one, 1440, "-i 1A2B3C4D");
  set_label(one, "BOX1@@DSK04");
  put_file(one, "KEEP.TXT", 10, "1995-01-01 10:00:00");
  put_file(one, "GONE.TXT", 20, "1995-01-01 10:00:00");
  put_file(one, "GROW.TXT", 30, "1995-01-01 10:00:00");
  make_image(two, 1440, "-i 5E6F7081");
  set_label(two, "BOX1@@DSK04");
  put_file(two, "OTHER.TXT", 40);
}

// The label as mlabel shows it, or "" when the image has none.
inline std::string mlabel_of(const std::string& img) {
  std::string out = shell_output("mlabel -s -i " + shq(img) + " :: 2>&1");
  const std::string is = "Volume label is ";
  size_t at = out.find(is);
  if (at == std::string::npos) return "";
  std::string label = out.substr(at + is.size());
  while (!label.empty() && (label.back() == '\n' || label.back() == ' ')) label.pop_back();
  return label;
}

inline std::vector<unsigned char> file_bytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary | std::ios::ate);
  std::vector<unsigned char> v(f ? static_cast<size_t>(f.tellg()) : 0);
  f.seekg(0);
  f.read(reinterpret_cast<char*>(v.data()), static_cast<std::streamsize>(v.size()));
  return v;
}

// The offsets where two images differ.
inline std::vector<long> changed_bytes(const std::vector<unsigned char>& a,
                                       const std::vector<unsigned char>& b) {
  std::vector<long> v;
  for (size_t i = 0; i < a.size() && i < b.size(); i++)
    if (a[i] != b[i]) v.push_back(static_cast<long>(i));
  return v;
}

// Writes bytes over the image at offset: every damaged image is a good one with a patch.
inline void patch(const std::string& img, long offset, const std::vector<unsigned char>& bytes) {
  std::fstream f(img, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(offset);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(f.good()) << "patch of " << img << " at " << offset;
}

// The image's first root-directory sector and the offset of its entries, read from the boot
// sector as any FAT reader must.
inline long root_offset(const std::string& img) {
  std::vector<unsigned char> b = file_bytes(img);
  return (le16(&b[BPB_RESERVED]) + b[BPB_FAT_COUNT] * le16(&b[BPB_FAT_SECTORS])) * 512L;
}

// Offset of the entry named name11 (11 bytes as stored) in the root, or -1.
inline long root_entry(const std::string& img, const std::string& name11) {
  std::vector<unsigned char> b = file_bytes(img);
  long root = root_offset(img);
  for (long e = root; e < root + le16(&b[BPB_ROOT_ENTRIES]) * 32L; e += 32)
    if (std::string(b.begin() + e, b.begin() + e + 11) == name11) return e;
  return -1;
}

// The boot sector's copy of the label: its 11 bytes at 2Bh.
inline std::string boot_label(const std::string& img) {
  std::vector<unsigned char> b = file_bytes(img);
  return b.size() < 512
             ? ""
             : std::string(b.begin() + BS_VOLUME_LABEL, b.begin() + BS_VOLUME_LABEL + 11);
}

// Whether offset at of an image is one a label write may change: the name of the root entry at
// entry (its 32 bytes when the whole entry is new), or the boot sector's copy of the label.
inline bool label_byte(long at, long entry, long entry_bytes = 11) {
  return (at >= entry && at < entry + entry_bytes) ||
         (at >= BS_VOLUME_LABEL && at < BS_VOLUME_LABEL + 11);
}

// One line of mdir's listing: name and extension as stored, "<DIR>" or the size, the date as
// YYYY-MM-DD, the time as HH:MM, and the long name where the entry has one.
struct MdirEntry {
  std::string name, ext, size, date, time, long_name;
};

inline std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

// mdir -a of one directory ("" for the root, "GAMES/OLD"), in directory order.
inline std::vector<MdirEntry> mdir_of(const std::string& img, const std::string& dir) {
  std::string out = shell_output("mdir -a -i " + shq(img) + " " + shq("::/" + dir));
  std::vector<MdirEntry> v;
  size_t at = out.find("Directory for");
  at = out.find("\n\n", at) + 2;
  while (at < out.size()) {
    size_t end = out.find('\n', at);
    std::string line = out.substr(at, end - at);
    at = end + 1;
    if (line.size() < 40 || line[0] == ' ') break;
    v.push_back({trimmed(line.substr(0, 8)), trimmed(line.substr(9, 3)),
                 trimmed(line.substr(13, 9)), line.substr(23, 10), line.substr(35, 5),
                 line.size() > 42 ? line.substr(42) : ""});
  }
  return v;
}

// mattrib of one directory: for each entry (its long name where it has one) the letters of
// its attributes among A, S, H and R.
inline std::vector<std::pair<std::string, std::string>> mattrib_of(const std::string& img,
                                                                   const std::string& dir) {
  std::string files = dir.empty() ? "::/*" : "::/" + dir + "/*";
  std::string out = shell_output("mattrib -i " + shq(img) + " " + shq(files));
  std::vector<std::pair<std::string, std::string>> v;
  size_t at = 0;
  while (at < out.size()) {
    size_t end = out.find('\n', at);
    std::string line = out.substr(at, end - at);
    at = end + 1;
    size_t colon = line.find("::/");
    if (colon == std::string::npos) continue;
    std::string flags;
    for (char c : line.substr(0, colon))
      if (c != ' ') flags += c;
    std::string name = line.substr(colon + 3);
    v.push_back({name.substr(name.rfind('/') + 1), flags});
  }
  return v;
}

// ---- Checking an image and writing as another user -------------------------------------

// What fsck.fat -n reports of the image: "" when it finds nothing at all to mend (the boot
// sector's copy of the label included) and leaves with status 0.
inline std::string fsck_complaints(const std::string& img) {
  std::string out = shell_output("fsck.fat -n " + shq(img) + " 2>&1"), rest;
  size_t at = 0;
  while (at < out.size()) {
    size_t end = out.find('\n', at);
    std::string line = out.substr(at, end - at);
    at = end + 1;
    bool known = line.empty() || line.rfind("fsck.fat ", 0) == 0 ||
                 line == "Leaving filesystem unchanged." ||
                 line.find(" files, ") != std::string::npos;
    if (!known) rest += line + "\n";
  }
  int status = shell_status("fsck.fat -n " + shq(img) + " >/dev/null 2>&1");
  if (status != 0) rest += "fsck.fat -n exits with " + std::to_string(status) + "\n";
  return rest;
}

// Runs f as an ordinary user when the tests run as root, who may write any file; the result
// comes back as the exit status.
inline int as_ordinary_user(const std::string& dir, int (*f)()) {
  if (geteuid() != 0) return f();
  chmod(dir.c_str(), 0755);
  pid_t pid = fork();
  if (pid == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(99);
    _exit(f());
  }
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : 98;
}

// ---- Archived images ----------------------------------------------------------------------

// The raw image converted by dsktrans into one of the formats it writes ("imd", "tele",
// "copyqm", "cfi", or "raw" to turn a container back into sectors).
inline void dsktrans_to(const std::string& from, const std::string& to, const std::string& type) {
  std::remove(to.c_str());
  shell("dsktrans -otype " + type + " " + shq(from) + " " + shq(to) + " >/dev/null 2>&1");
}

inline void gzip_to(const std::string& from, const std::string& to) {
  shell("gzip -c " + shq(from) + " > " + shq(to));
}

// A zip made by Python's zipfile, deflated, holding each file of members under its name.
inline void zip_to(const std::string& zip,
                   const std::vector<std::pair<std::string, std::string>>& members) {
  std::string py = "import sys, zipfile\n"
                   "z = zipfile.ZipFile(sys.argv[1], \"w\", zipfile.ZIP_DEFLATED)\n"
                   "for i in range(2, len(sys.argv), 2): z.write(sys.argv[i], sys.argv[i + 1])\n"
                   "z.close()\n";
  std::string cmd = "python3 -c " + shq(py) + " " + shq(zip);
  for (const auto& [file, name] : members) cmd += " " + shq(file) + " " + shq(name);
  shell(cmd);
}
