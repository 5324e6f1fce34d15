// The small catalog of the web site and report tests: two boxes, a part within a part, an
// archive with a member, a note that is a script, a name with &, < and ", Cyrillic text, names that
// a mask of DOOM* tells apart by their extension, and a name in lower case.
#pragma once

#include <fstream>
#include <string>

inline const char* const SITE_CATALOG_CSV =
    "path,name,ext,kind,date,time,size,box,disk,ndsk,note\n"
    ",GAMES,,part,1994-05-03,14:36:00,0,,,0,\n"
    "\\GAMES,..,,part,1994-05-03,14:36:00,0,,,0,\n"
    "\\GAMES,DOOM,EXE,file,1994-04-30,20:00:00,700,BOX1,DSK01,1,<script>alert(1)</script>\n"
    "\\GAMES,DOOM,,part,1994-05-04,10:00:00,0,,,0,\n"
    "\\GAMES\\DOOM,..,,part,1994-05-04,10:00:00,0,,,0,\n"
    "\\GAMES\\DOOM,DOOM2,WAD,file,1994-10-10,10:00:00,9000,BOX1,DSK02,1,Второй эпизод\n"
    "\\GAMES,KEEN,ZIP,file,1991-12-14,10:00:00,300,BOX1,DSK02,1,Commander & co\n"
    "\\GAMES\\KEEN.ZIP,KEEN1,EXE,file,1991-12-14,10:00:00,280,BOX1,DSK02,1,\n"
    ",\"A&B<\"\"\",TXT,file,1995-01-02,03:04:00,5,BOX2,DSK01,1,\"quote \"\" and <b>bold</b>\"\n"
    ",README,TXT,file,1994-04-30,20:00:00,12,BOX2,DSK01,1,\n"
    ",DOOMSDAY,,file,1994-04-30,20:00:00,44,BOX2,DSK01,1,\n"
    ",command,com,file,1993-05-31,06:00:00,54645,BOX2,DSK01,1,\n";

// Where the pages of that catalog lie in its site (parts are numbered in list order).
inline const char* const SITE_ROOT_PAGE = "p/0.html";
inline const char* const SITE_GAMES_PAGE = "p/1.html";
inline const char* const SITE_DOOM_PAGE = "p/2.html";
inline const char* const SITE_KEEN_ZIP_PAGE = "p/3.html";

inline void write_site_catalog_csv(const std::string& path) {
  std::ofstream(path, std::ios::binary) << SITE_CATALOG_CSV;
}
