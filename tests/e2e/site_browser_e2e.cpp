// The catalog's web site in a real browser: headless Chromium opens the pages from file://, and
// the test reads the document it ends with (after the page's script ran) and the browser's
// network log. One Chromium run is about half a second, so each case asks for one page.
#include "tests/e2e/vterm_terminal.h"
#include "tests/support/site_catalog.h"

#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sstream>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The requests the pages made in a network log: the browser's own (its update and account
// checks) carry the initiator "not an origin", while a page's carry the page's origin, which
// is "null" for a page from file://. File URLs are the site itself.
std::vector<std::string> page_requests(const std::string& netlog) {
  std::vector<std::string> urls;
  std::istringstream in(netlog);
  std::string line;
  while (std::getline(in, line)) {
    size_t at = line.find("\"initiator\":\"");
    size_t url = line.find("\"url\":\"");
    if (at == std::string::npos || url == std::string::npos) continue;
    std::string initiator = line.substr(at + 13, line.find('"', at + 13) - at - 13);
    std::string u = line.substr(url + 7, line.find('"', url + 7) - url - 7);
    if (initiator != "not an origin" && u.rfind("file:", 0) != 0) urls.push_back(u);
  }
  return urls;
}

struct SiteInBrowser : testing::Test {
  ScratchDir dir;
  std::string site;

  void SetUp() override {
#ifdef TAVORN_FBD_BIN
    if (std::system("command -v chromium >/dev/null") != 0) GTEST_SKIP() << "no chromium";
    write_site_catalog_csv(dir.file("c.csv"));
    std::string cmd = "cd '" + dir.path + "' && '" TAVORN_FBD_BIN "' load c.csv BASE.FBD && '" +
                      TAVORN_FBD_BIN "' html BASE.FBD site";
    ASSERT_EQ(0, std::system(cmd.c_str())) << cmd;
    site = dir.file("site");
#else
    GTEST_SKIP() << "no catalog tool built";
#endif
  }

  // The document Chromium holds once the page has had `budget_ms` of its own time; the
  // network log goes to net.json.
  std::string dom(const std::string& url, int budget_ms = 3000, const char* extra = "") {
    std::string cmd = std::string("timeout -k 5 60 chromium --headless --disable-gpu ") +
                      (geteuid() == 0 ? "--no-sandbox " : "") +
                      "--no-first-run --disable-extensions --disable-sync "
                      "--disable-background-networking --user-data-dir='" +
                      dir.file("profile") + "' --log-net-log='" + dir.file("net.json") +
                      "' --virtual-time-budget=" + std::to_string(budget_ms) + " " + extra +
                      " --dump-dom '" + url + "' >'" + dir.file("dom.html") + "' 2>/dev/null";
    EXPECT_EQ(0, std::system(cmd.c_str())) << cmd;
    return slurp(dir.file("dom.html"));
  }
  std::string page(const std::string& rel) {
    return dom("file://" + site + "/" + rel);
  }
  std::vector<std::string> requests() {
    return page_requests(slurp(dir.file("net.json")));
  }

  // The rows of the search's results, one line each: the cells' text joined by '|'.
  static std::string result_rows(const std::string& dom) {
    size_t from = dom.find("<table id=\"results\">");
    size_t to = dom.find("</table>", from);
    std::string rows, cell;
    bool in_tag = false;
    for (size_t i = dom.find("<tbody>", from); i != std::string::npos && i < to; i++) {
      char c = dom[i];
      if (c == '<') {
        in_tag = true;
        if (dom.compare(i, 5, "</td>") == 0) rows += cell + "|", cell.clear();
        if (dom.compare(i, 5, "</tr>") == 0) rows += "\n";
      } else if (c == '>') {
        in_tag = false;
      } else if (!in_tag) {
        cell += c;
      }
    }
    return rows;
  }
};

TEST_F(SiteInBrowser, TheIndexListsTheBoxesAndLeadsToTheRoot) {
  std::string d = page("index.html");
  EXPECT_TRUE(has(d, "<a href=\"b/0.html\">BOX1</a>")) << d;
  EXPECT_TRUE(has(d, "<a href=\"b/1.html\">BOX2</a>"));
  EXPECT_TRUE(has(d, "<a href=\"p/0.html\">S:\\</a>"));
  EXPECT_EQ(requests(), std::vector<std::string>{});
}

TEST_F(SiteInBrowser, APartPageShowsItsItemsAndAHostileNoteAsText) {
  std::string d = page(SITE_GAMES_PAGE);
  EXPECT_TRUE(has(d, "<a href=\"0.html\">S:</a>\\GAMES")) << d;
  EXPECT_TRUE(has(d, "<td><a href=\"2.html\">DOOM</a></td>"));
  EXPECT_TRUE(has(d, "<td>DOOM</td><td>EXE</td>"));
  // The note is text in its cell: no script element came of it (one that ran would have held
  // the page at its alert and left no document at all).
  EXPECT_TRUE(has(d, "<td>&lt;script&gt;alert(1)&lt;/script&gt;\n</td>"));
  EXPECT_FALSE(has(d, "<script>alert"));
  EXPECT_TRUE(has(d, "<td><a href=\"3.html\">KEEN</a></td><td>ZIP</td>"));
  EXPECT_TRUE(has(d, "<td>Commander &amp; co\n</td>"));
  EXPECT_EQ(requests(), std::vector<std::string>{});
}

// A lone * finds names without extension, as Find does: DOOM* is DOOMSDAY and the part DOOM,
// not DOOM.EXE or DOOM2.WAD; hits come in the Find list's order, the root's first.
TEST_F(SiteInBrowser, SearchTakesTheMaskFromTheAddress) {
  std::string d = page("search.html?q=DOOM*");
  EXPECT_EQ(result_rows(d), "DOOMSDAY|S:\\|44|1994-04-30|BOX2|DSK01||\n"
                            "DOOM|\\GAMES||1994-05-04||||\n")
      << d;
  EXPECT_TRUE(has(d, "<td><a href=\"p/2.html\">DOOM</a></td><td><a href=\"p/1.html\">"));
  EXPECT_TRUE(has(d, "2 items found"));
  EXPECT_EQ(requests(), std::vector<std::string>{});
}

TEST_F(SiteInBrowser, SearchFindsTextInAnyCaseAndNotesStayText) {
  // эпизод in capitals, as a URL carries it.
  std::string d = page("search.html?t=%D0%AD%D0%9F%D0%98%D0%97%D0%9E%D0%94");
  EXPECT_EQ(result_rows(d), "DOOM2.WAD|\\GAMES\\DOOM|9000|1994-10-10|BOX1|DSK02|Второй эпизод|\n");
  d = page("search.html?q=*.*&t=%3Cscript");
  EXPECT_EQ(result_rows(d), "DOOM.EXE|\\GAMES|700|1994-04-30|BOX1|DSK01|"
                            "&lt;script&gt;alert(1)&lt;/script&gt;|\n");
  d = page("search.html?q=COMMAND.*");
  EXPECT_EQ(result_rows(d), "command.com|S:\\|54645|1993-05-31|BOX2|DSK01||\n");
  d = page("search.html?q=a%26b%3C%22.txt");
  EXPECT_EQ(result_rows(d), "A&amp;B&lt;\".TXT|S:\\|5|1995-01-02|BOX2|DSK01|"
                            "quote \" and &lt;b&gt;bold&lt;/b&gt;|\n");
}

// What a user types: the results follow each change of the mask. The page is driven from a
// frame, which Chromium lets a file page reach only with file access opened between files.
TEST_F(SiteInBrowser, SearchFollowsTheTyping) {
  std::ofstream(dir.file("type.html"))
      << "<!DOCTYPE html><html><body><iframe id=\"f\" src=\"site/search.html\"></iframe>"
         "<div id=\"seen\"></div><script>\n"
         "const f = document.getElementById('f');\n"
         "const type = (text) => { const q = f.contentDocument.getElementById('q');\n"
         "  q.value = text; q.dispatchEvent(new Event('input')); };\n"
         "const keep = () => { const d = document.createElement('div');\n"
         "  d.innerHTML = f.contentDocument.getElementById('results').outerHTML;\n"
         "  document.getElementById('seen').appendChild(d); };\n"
         "f.onload = () => { type('readme.txt');\n"
         "  setTimeout(keep, 500); setTimeout(() => type('keen*.*'), 600);\n"
         "  setTimeout(keep, 1100); };\n"
         "</script></body></html>\n";
  std::string d = dom("file://" + dir.file("type.html"), 3000, "--allow-file-access-from-files");
  size_t second = d.find("<table id=\"results\">", d.find("<table id=\"results\">") + 1);
  ASSERT_NE(second, std::string::npos) << d;
  EXPECT_EQ(result_rows(d.substr(0, second)), "README.TXT|S:\\|12|1994-04-30|BOX2|DSK01||\n");
  EXPECT_EQ(result_rows(d.substr(second)),
            "KEEN.ZIP|\\GAMES|300|1991-12-14|BOX1|DSK02|Commander &amp; co|\n"
            "KEEN1.EXE|\\GAMES\\KEEN.ZIP|280|1991-12-14|BOX1|DSK02||\n");
}

// A larger catalog, three record files of 512: a common name is cut at 100 hits, and a rare
// one is found with the two files that do not hold it taken away (a page that reached for them
// would say that it cannot read them).
TEST_F(SiteInBrowser, SearchReadsOnlyTheFilesItsIndexPointsAt) {
  std::ofstream csv(dir.file("big.csv"));
  csv << "path,name,ext,kind,date,time,size,box,disk,ndsk,note\n";
  for (int i = 0; i < 1200; i++)
    csv << ",F" << 10000 + i << ",DAT,file,1994-04-30,20:00:00," << i << ",BOX1,D1,1,note " << i
        << "\n";
  csv << ",ZEPHYR,TXT,file,1994-04-30,20:00:00,7,BOX1,D1,1,\n";
  csv.close();
  std::string cmd = "cd '" + dir.path + "' && '" TAVORN_FBD_BIN "' load big.csv BIG.FBD && '" +
                    TAVORN_FBD_BIN "' html BIG.FBD big";
  ASSERT_EQ(0, std::system(cmd.c_str())) << cmd;
  std::string d = dom("file://" + dir.file("big/search.html?q=F*.DAT"));
  std::string rows = result_rows(d);
  EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 100);
  EXPECT_EQ(rows.substr(0, rows.find('\n')), "F10000.DAT|S:\\|0|1994-04-30|BOX1|D1|note 0|");
  EXPECT_TRUE(has(d, "The first 100 items found")) << d;

  ASSERT_TRUE(std::remove(dir.file("big/s/r0.js").c_str()) == 0);
  ASSERT_TRUE(std::remove(dir.file("big/s/r1.js").c_str()) == 0);
  d = dom("file://" + dir.file("big/search.html?q=zephyr.txt"));
  EXPECT_EQ(result_rows(d), "ZEPHYR.TXT|S:\\|7|1994-04-30|BOX1|D1||\n") << d;
  d = dom("file://" + dir.file("big/search.html?q=F10000.DAT"));
  EXPECT_TRUE(has(d, "cannot read")) << d;
}

// A query the index cannot narrow (a text of two characters) on a site whose records take more
// than 10 MB: the page stops before it has read 10 MB and says so, with the hits found so far.
TEST_F(SiteInBrowser, SearchStopsBefore10MB) {
  std::ofstream csv(dir.file("huge.csv"));
  csv << "path,name,ext,kind,date,time,size,box,disk,ndsk,note\n";
  for (int i = 0; i < 200000; i++)
    csv << ",F" << 1000000 + i << ",DAT,file,1994-04-30,20:00:00," << i << ",BOX1,D1,1,"
        << (i == 5 ? "Q9 " : "") << "a note long enough to fill the files " << i << "\n";
  csv.close();
  std::string cmd = "cd '" + dir.path + "' && '" TAVORN_FBD_BIN "' load huge.csv HUGE.FBD && '" +
                    TAVORN_FBD_BIN "' html HUGE.FBD huge";
  ASSERT_EQ(0, std::system(cmd.c_str())) << cmd;
  std::string d = dom("file://" + dir.file("huge/search.html?t=q9"), 20000);
  EXPECT_EQ(result_rows(d), "F1000005.DAT|S:\\|5|1994-04-30|BOX1|D1|"
                            "Q9 a note long enough to fill the files 5|\n");
  EXPECT_TRUE(has(d, "the search stopped after reading 10 MB")) << d.substr(d.find("status"), 300);
}

// The same site from a web server (Python's, on a free port of this machine): the search works,
// and everything the page asks for comes from that server.
TEST_F(SiteInBrowser, TheSiteWorksFromAWebServer) {
  if (std::system("command -v python3 >/dev/null") != 0) GTEST_SKIP() << "no python3";
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  ASSERT_EQ(bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
  std::string port = std::to_string(ntohs(a.sin_port));
  close(s);
  pid_t server = fork();
  if (server == 0) {
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1), dup2(null, 2);
    execlp("python3", "python3", "-m", "http.server", port.c_str(), "--bind", "127.0.0.1",
           "--directory", site.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string origin = "http://127.0.0.1:" + port;
  bool up = false;
  for (int i = 0; i < 100 && !up; i++) {
    int c = socket(AF_INET, SOCK_STREAM, 0);
    a.sin_port = htons(static_cast<uint16_t>(std::stoi(port)));
    up = connect(c, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(c);
    if (!up) usleep(50000);
  }
  std::string d = up ? dom(origin + "/search.html?q=DOOM*") : "";
  std::vector<std::string> asked = requests();
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  ASSERT_TRUE(up) << "the web server did not start";
  EXPECT_EQ(result_rows(d), "DOOMSDAY|S:\\|44|1994-04-30|BOX2|DSK01||\n"
                            "DOOM|\\GAMES||1994-05-04||||\n");
  EXPECT_FALSE(asked.empty());
  for (const std::string& u : asked) EXPECT_EQ(u.rfind(origin + "/", 0), 0u) << u;
}

// The network log does show what a page asks of the network: a page with an image from a web
// server is caught, so the empty lists above mean something.
TEST_F(SiteInBrowser, TheNetworkLogCatchesAPageThatReachesOut) {
  std::ofstream(dir.file("out.html"))
      << "<!DOCTYPE html><html><body><img src=\"http://127.0.0.1:9/x.png\"></body></html>\n";
  dom("file://" + dir.file("out.html"), 1000);
  EXPECT_EQ(requests(), std::vector<std::string>{"http://127.0.0.1:9/x.png"});
}

} // namespace
