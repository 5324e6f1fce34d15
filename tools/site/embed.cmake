# Build step: the search page's script and the site's style sheet as C++ strings, so that
# tavorn-fbd carries them and writes them into every site it makes.
file(READ ${IN_DIR}/search.js js)
file(READ ${IN_DIR}/site.css css)
file(WRITE ${OUT} "// Made from tools/site/ by tools/site/embed.cmake.\n"
                  "extern const char SITE_SEARCH_JS[] = R\"SITE(${js})SITE\";\n"
                  "extern const char SITE_CSS[] = R\"SITE(${css})SITE\";\n")
