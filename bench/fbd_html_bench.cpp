// tavorn-fbd html of a catalog of 1,000,000 records (TAVORN_BENCH_RECORDS to change it) against
// tavorn-fbd dump of the same catalog in the same run: rounds of the two in turn, the best
// elapsed time of each; the goal is at most 5 times the dump for a new site, and the time of a
// run that replaces the site before it (and then removes the old one) is shown beside it, and
// so is the time of the catalog's own figures of boxes and diskettes, which html includes. Then the
// search page of that site in headless Chromium, served by a local web server, for queries from the
// broadest to the rarest: the time the page says it took to show its answer (goal: under 300 ms)
// and the bytes of the files it asked the server for, found in Chromium's network log (goal: at
// most 10 MB for any query).
#include "bench/find_catalog_csv.h"

#include <algorithm>
#include <arpa/inet.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <netinet/in.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double seconds_of(const std::string& cmd) {
  auto t0 = Clock::now();
  if (std::system(cmd.c_str()) != 0) {
    std::fprintf(stderr, "failed: %s\n", cmd.c_str());
    std::exit(2);
  }
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The attribute NAME="..." of the search page's status line in a dumped document.
std::string status_attr(const std::string& dom, const std::string& name) {
  size_t at = dom.find(name + "=\"");
  if (at == std::string::npos) return "";
  at += name.size() + 2;
  return dom.substr(at, dom.find('"', at) - at);
}

std::string status_text(const std::string& dom) {
  size_t at = dom.find("<p id=\"status\"");
  if (at == std::string::npos) return "";
  at = dom.find('>', at) + 1;
  return dom.substr(at, dom.find("</p>", at) - at);
}

// The files the page asked the server for: each URL of the site in the network log, once.
long long bytes_asked(const std::string& netlog, const std::string& origin,
                      const std::string& site) {
  std::set<std::string> paths;
  size_t at = 0;
  std::string key = "\"url\":\"" + origin;
  while ((at = netlog.find(key, at)) != std::string::npos) {
    at += key.size();
    std::string path = netlog.substr(at, netlog.find_first_of("\"?", at) - at);
    paths.insert(path);
  }
  long long bytes = 0;
  for (const std::string& p : paths) {
    std::error_code ec;
    auto n = fs::file_size(site + p, ec);
    if (!ec) bytes += static_cast<long long>(n);
  }
  return bytes;
}

int free_port() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  int port = ntohs(a.sin_port);
  close(s);
  return port;
}

bool answers(int port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
  close(s);
  return ok;
}

} // namespace

int main() {
  long n = 1000000;
  if (const char* env = std::getenv("TAVORN_BENCH_RECORDS")) n = std::atol(env);
  char tmpl[] = "/tmp/tavorn-html-bench-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::string fbd = TAVORN_FBD_BIN;
  write_find_csv(dir + "/c.csv", n);
  seconds_of("cd " + dir + " && " + fbd + " load c.csv BASE.FBD");

  double dump = 1e9, html = 1e9, again = 1e9, figures = 1e9;
  for (int round = 0; round < 5; round++) {
    dump = std::min(dump, seconds_of("cd " + dir + " && " + fbd + " dump BASE.FBD >dump.csv"));
    figures = std::min(
        figures, seconds_of("cd " + dir + " && " + fbd + " stats --disks BASE.FBD >stats.csv"));
    fs::remove_all(dir + "/site");
    html = std::min(html, seconds_of("cd " + dir + " && " + fbd + " html BASE.FBD site"));
    again = std::min(again, seconds_of("cd " + dir + " && " + fbd + " html BASE.FBD site"));
  }
  long long site_bytes = 0;
  long files = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir + "/site"))
    if (e.is_regular_file()) site_bytes += static_cast<long long>(e.file_size()), files++;
  bool ok = html <= 5 * dump;
  std::printf("tavorn-fbd html of %ld records (best of 5, warm page cache): %ld files, %.1f MB\n",
              n, files, site_bytes / 1e6);
  std::printf("  dump %7.3f s\n  html %7.3f s = %.2f x dump (goal: at most 5 x)  %s\n", dump, html,
              html / dump, ok ? "ok" : "MISSED");
  std::printf("  the catalog's figures of its boxes and diskettes alone (tavorn-fbd stats --disks, "
              "which html counts too, beside the rest): %.3f s\n",
              figures);
  std::printf("  html over the site it made before %7.3f s = %.2f x dump (the old site's files "
              "removed after the swap)\n",
              again, again / dump);

  if (std::system("command -v chromium >/dev/null && command -v python3 >/dev/null") != 0) {
    std::printf("  no chromium or python3: the search is not measured\n");
    fs::remove_all(dir);
    return ok ? 0 : 1;
  }
  std::fflush(stdout);
  int port = free_port();
  pid_t server = fork();
  if (server == 0) {
    std::freopen("/dev/null", "w", stderr);
    std::freopen("/dev/null", "w", stdout);
    std::string p = std::to_string(port), root = dir + "/site";
    execlp("python3", "python3", "-m", "http.server", p.c_str(), "--bind", "127.0.0.1",
           "--directory", root.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  for (int i = 0; i < 100 && !answers(port); i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::string origin = "http://127.0.0.1:" + std::to_string(port);
  const char* queries[] = {
      "q=*.*",                 // everything: the first 500 in list order
      "q=DOOM.EXE",            // 50 items among a million
      "q=*.*&t=Tax%201994",    // 100 notes
      "q=F0000123.DAT",        // one name in each part
      "q=*.*&t=needs%20EGA",   // a seventh of the notes
      "q=*.*&t=e",             // one letter: nearly every note
      "q=Q*.*",                // a first letter no name has
      "q=*.*&t=zzqx",          // a text no note holds
      "q=*.ARJ",               // an extension no item has
      "q=F*.DAT&t=volume%2099" // a common name with a rare text
  };
  std::printf("  search in Chromium from %s (goals: under 300 ms, at most 10 MB):\n",
              origin.c_str());
  for (const char* q : queries) {
    std::string url = origin + "/search.html?" + q;
    std::string cmd = std::string("timeout -k 5 120 chromium --headless --disable-gpu ") +
                      (geteuid() == 0 ? "--no-sandbox " : "") +
                      "--no-first-run --disable-extensions --disable-background-networking "
                      "--user-data-dir=" +
                      dir + "/profile --log-net-log=" + dir +
                      "/net.json --virtual-time-budget=20000 --dump-dom '" + url + "' >" + dir +
                      "/dom.html 2>/dev/null";
    int rc = std::system(cmd.c_str());
    std::string dom = slurp(dir + "/dom.html");
    std::string ms = status_attr(dom, "data-ms");
    long long bytes = bytes_asked(slurp(dir + "/net.json"), origin, dir + "/site");
    bool good = rc == 0 && !ms.empty() && std::atol(ms.c_str()) < 300 && bytes <= 10000000;
    ok = ok && good;
    std::printf("    %-26s %5s ms %6.2f MB  %s  %s\n", q, ms.empty() ? "-" : ms.c_str(),
                bytes / 1e6, good ? "ok" : "MISSED", status_text(dom).c_str());
  }
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  fs::remove_all(dir);
  return ok ? 0 : 1;
}
