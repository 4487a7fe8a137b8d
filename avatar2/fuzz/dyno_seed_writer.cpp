// dyno_seed_writer <folder>: writes payload type definitions in both of the reader's
// forms, with every kind of field, as seeds of the type-definition fuzz target.
#include "seed_files.h"

namespace {

constexpr fuzz::SeedFile kDocuments[] = {
    {"object_form.json",
     R"({"Hit": {"force": 1.5, "count": 300, "label": "abcde", "big": 4294967296, "signed": -2,
  "flag": true, "pos": {"type": "float", "default": [1, 2, 3], "size": 3}}, "Empty": {}})"},
    {"array_form.json",
     R"([{"name": "A", "fields": [{"name": "late", "type": "int32", "offset": 8},
  {"name": "early", "type": "uint8", "offset": 0, "default": 7}]},
 {"name": "B", "fields": {"x": 1.0, "text": {"type": "char", "size": 16, "default": "name"}}}])"},
    {"nested.json", R"({"Inner": {"v": 2}, "Outer": {"inner": {"type": "Inner"}, "many": {"type": "Inner", "size": 4}}})"},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  return fuzz::writeSeedFiles(argv[1], kDocuments);
}
