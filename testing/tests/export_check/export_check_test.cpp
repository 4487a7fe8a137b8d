/*
 * Tests the two halves of the export check and then the whole. Header texts written inline go
 * through declaredSymbols, which must find the declared names and nothing else. Three probe
 * libraries built from the same sources in different ways are then compared with one shared header
 * through checkExports. The last tests look at the raw symbol list of a library and at files that
 * do not exist. The parameterised suites take their cases from tables, so a new case is one more
 * entry with a label of its own.
 */
#include "testkit/export_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include "kyx_probe_paths.h"

namespace {

using ::testing::ElementsAreArray;
using ::testing::Contains;
using ::testing::Not;

// One header text and the names expected from it. The pointers are not owned, which suits the
// string literals used below.
struct HeaderCase {
  const char* what;
  const char* text;
  std::vector<std::string> functions;
  // GoogleTest finds this overload through the argument's type and prints the label in place of
  // the struct's raw bytes.
  friend void PrintTo(const HeaderCase& c, std::ostream* out) { *out << c.what; }
};

class DeclaredFunctions : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(DeclaredFunctions, FindsExactlyTheDeclaredFunctions) {
  // ElementsAreArray compares order as well as content, so functions must list the names in the
  // order the parser returns them. An empty list demands that nothing is found.
  EXPECT_THAT(testkit::declaredSymbols(GetParam().text), ElementsAreArray(GetParam().functions));
}

// The cases pair what counts as an export with its near misses: an extern constant is expected
// while a static one is not, and a prototype is expected while a typedef, a function pointer or an
// inline body is not. Names inside a namespace are expected in qualified form, such as
// ns::inner::a_Deep, and a_Outside shows that the closing brace ends the prefix.
INSTANTIATE_TEST_SUITE_P(
    Headers, DeclaredFunctions,
    ::testing::Values(
        HeaderCase{"plain", "int a_One(void);\nvoid a_Two(int x);", {"a_One", "a_Two"}},
        HeaderCase{"export macro and pointer result", "API const char* a_Name(void);", {"a_Name"}},
        HeaderCase{"over several lines", "API int\na_Wide(int a,\n       int b);", {"a_Wide"}},
        HeaderCase{"linkage block", "#ifdef __cplusplus\nextern \"C\" {\n#endif\nint a_In(void);\n"
                                    "#ifdef __cplusplus\n}\n#endif\n",
                   {"a_In"}},
        HeaderCase{"single linkage", "extern \"C\" int a_Single(void);", {"a_Single"}},
        HeaderCase{"comments", "/* int a_Gone(void); */\n// int a_Also(void);\nint a_Kept(void); // trailing",
                   {"a_Kept"}},
        HeaderCase{"multi-line macro", "#define A_CALL(x) \\\n  int a_Macro(x);\nint a_Real(void);", {"a_Real"}},
        HeaderCase{"extern data, not static copies",
                   "API extern const a_Id a_Void;\nextern const int a_Count;\nstatic const a_Id a_Copy = {0, 1};",
                   {"a_Void", "a_Count"}},
        HeaderCase{"typedefs of functions", "typedef void (*a_Callback)(int);\ntypedef int a_Fn(int);", {}},
        HeaderCase{"records and enums",
                   "typedef struct a_Rec { int (*fn)(void); } a_Rec;\nstruct a_Other { int x; };\n"
                   "enum a_Kind { A = (1 << 2) };",
                   {}},
        HeaderCase{"function pointer variable", "extern int (*a_Hook)(int);", {}},
        HeaderCase{"inline definition", "static inline int a_Inline(int x) { return x; }\nint a_After(void);",
                   {"a_After"}},
        HeaderCase{"attribute groups", "__attribute__((visibility(\"default\"))) int a_Attr(void);", {"a_Attr"}},
        HeaderCase{"C++ namespaces, nested and closed",
                   "namespace ns {\nint a_Cxx(int);\nnamespace inner { void a_Deep(); }\nstruct a_Rec { int x; };\n}\n"
                   "int a_Outside(void);",
                   {"ns::a_Cxx", "ns::inner::a_Deep", "a_Outside"}},
        HeaderCase{"linkage block inside a namespace", "namespace ns {\nextern \"C++\" {\nint a_Linked(void);\n}\n}",
                   {"ns::a_Linked"}}),
    [](const auto& info) {
      // GoogleTest accepts letters, digits and underscores in a test name, so "linkage block"
      // becomes linkage_block. Two labels that differ in punctuation alone would give the same
      // name, which GoogleTest rejects.
      std::string name = info.param.what;
      for (auto& c : name) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // may hold.
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      }
      return name;
    });

// One built library and the two differences expected from the shared header: names exported
// without a declaration, and names declared without an export.
struct LibraryCase {
  const char* what;
  const char* library;
  std::vector<std::string> undocumented;
  std::vector<std::string> missing;
  friend void PrintTo(const LibraryCase& c, std::ostream* out) { *out << c.what; }
};

class CheckExports : public ::testing::TestWithParam<LibraryCase> {};

TEST_P(CheckExports, ReportsTheDifferenceFromTheHeader) {
  auto report = testkit::checkExports(GetParam().library, {testkit::builtPath(PROBE_HEADER)});
  // Stops the test here on an error, since the lines below dereference the report.
  ASSERT_TRUE(report) << report.error();
  EXPECT_THAT(report->undocumented, ElementsAreArray(GetParam().undocumented));
  EXPECT_THAT(report->missing, ElementsAreArray(GetParam().missing));
  // ok() has to agree with the lists: true exactly when both are empty.
  EXPECT_EQ(report->ok(), GetParam().undocumented.empty() && GetParam().missing.empty());
}

// The leaky library also defines internal_Visible, yet its expected list names probe_Undocumented
// alone, because the version script keeps the other symbol local. The labels are single words, so
// they serve as test names unchanged.
INSTANTIATE_TEST_SUITE_P(Probes, CheckExports,
                         ::testing::Values(LibraryCase{"matching", testkit::builtPath(PROBE_LIBRARY), {}, {}},
                                           LibraryCase{"undocumented", testkit::builtPath(PROBE_LEAKY_LIBRARY), {"probe_Undocumented"}, {}},
                                           LibraryCase{"missing", testkit::builtPath(PROBE_INCOMPLETE_LIBRARY), {}, {"probe_Add"}}),
                         [](const auto& info) { return std::string(info.param.what); });

// Looks at the symbols without a header, so that a fault in the comparison cannot hide a leak.
// probe_Undocumented must be present, which shows that the list was really read and that the
// absence of internal_Visible means something.
TEST(ExportedSymbols, VersionScriptHidesEverythingOutsideThePrefixes) {
  auto symbols = testkit::exportedSymbols(testkit::builtPath(PROBE_LEAKY_LIBRARY));
  ASSERT_TRUE(symbols) << symbols.error();
  EXPECT_THAT(*symbols, Contains("probe_Undocumented"));
  EXPECT_THAT(*symbols, Not(Contains("internal_Visible")));
  // The platform layer linked into the library stays inside it.
  for (const auto& name : *symbols) EXPECT_THAT(name, ::testing::StartsWith("probe_"));
}

// An unreadable input must come back as an error, not as an empty report that would pass for a
// match. Each call breaks one argument and keeps the other valid.
TEST(CheckExports, FailsOnAMissingHeaderOrLibrary) {
  EXPECT_FALSE(testkit::checkExports(testkit::builtPath(PROBE_LIBRARY), {"/nonexistent/header.h"}));
  EXPECT_FALSE(testkit::checkExports("/nonexistent/libnothing.so", {testkit::builtPath(PROBE_HEADER)}));
}

}  // namespace
