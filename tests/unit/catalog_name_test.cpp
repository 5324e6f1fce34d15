// The catalog's name in its folder: the wanted name, or the one file that differs from it only
// in case, and none when two do.
#include "catalog/catalog_name.h"
#include "test_support.h"

#include <filesystem>
#include <fstream>

namespace {

TEST(CatalogName, MissingNameTakesItsOnlyCaseVariant) {
  struct {
    std::vector<std::string> files; // "name/" is a folder
    std::string got, why;
  } cases[] = {
      {{}, "BASE.FBD", ""},
      {{"BASE.FBD"}, "BASE.FBD", ""},
      {{"base.fbd"}, "base.fbd", ""},
      {{"Base.Fbd", "OTHER.FBD"}, "Base.Fbd", ""},
      {{"BASE.FBD", "base.fbd"}, "BASE.FBD", ""}, // the name itself comes first
      {{"base.fbd/"}, "BASE.FBD", ""},            // a folder is no catalog
      {{"base.fbd", "Base.fbd"},
       "",
       "Base.fbd and base.fbd both differ from it only in case; rename the one to use to BASE.FBD"},
      {{"base.fbd", "Base.fbd", "BASE.fbd"}, "", "BASE.fbd, Base.fbd and base.fbd all differ"},
  };
  for (const auto& c : cases) {
    TempDir dir;
    std::string list;
    for (const auto& f : c.files) {
      list += f + " ";
      if (f.back() == '/')
        std::filesystem::create_directory(f);
      else
        std::ofstream(f) << "x";
    }
    std::string why;
    EXPECT_EQ(c.got, catalog_name(".", "BASE.FBD", &why)) << list;
    EXPECT_EQ(0u, why.find(c.why)) << list << ": " << why;
    EXPECT_EQ(c.got, catalog_name(dir.path.string(), "BASE.FBD", &why)) << list;
  }
}

} // namespace
