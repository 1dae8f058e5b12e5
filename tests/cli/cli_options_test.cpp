/*
 * Tests ParseCommandLine on space-split lines, with no quoting. The tests cover accepted verbs and
 * their fields, the 1 to 1024 page-side range with its exact error text, malformed or disallowed
 * combinations, and the icon size options. A parse either fills options or leaves them empty and
 * sets a non-empty error. The tests read those two fields only.
 */
#include <gtest/gtest.h>

#include "cli/cli_options.h"

namespace {

CliParseResult Parse(const QString& line) {
  // SkipEmptyParts makes the empty line an empty argument list, which the bad-line table expects
  // to be refused.
  return ParseCommandLine(line.split(' ', Qt::SkipEmptyParts));
}

TEST(CliOptions, AcceptsEachVerb) {
  const CliParseResult n = Parse("new 32 16 out.lumx");
  ASSERT_TRUE(n.options);
  EXPECT_EQ(n.options->verb, CliOptions::Verb::New);
  EXPECT_EQ(n.options->width, 32);
  EXPECT_EQ(n.options->height, 16);
  EXPECT_EQ(n.options->out, "out.lumx");

  const CliParseResult i = Parse("info a.ico --icon-index 2 --json");
  ASSERT_TRUE(i.options);
  EXPECT_EQ(i.options->iconIndex, 2);
  EXPECT_TRUE(i.options->json);

  const CliParseResult e = Parse("export a.lumx b.gif --gif-threshold 90");
  ASSERT_TRUE(e.options);
  EXPECT_EQ(e.options->gifThreshold, 90);

  const CliParseResult a = Parse("apply a.png b.ico crystal opacity=40 undo");
  ASSERT_TRUE(a.options);
  EXPECT_EQ(a.options->ops, (QStringList{"crystal", "opacity=40", "undo"}));
  // Without --gif-threshold the parser fills in 130.
  EXPECT_EQ(Parse("export a.png b.png").options->gifThreshold, 130);
  EXPECT_EQ(Parse("--version").options->verb, CliOptions::Verb::Version);
  EXPECT_EQ(Parse("--help").options->verb, CliOptions::Verb::Help);
}

// Both sides are inclusive at 1 and 1024. Zero, negative and 1025 are refused for either side.
TEST(CliOptions, NewTakesPageSidesFrom1To1024) {
  const struct {
    const char* Line;
    bool Accepted;
  } cases[] = {
      {"new 1 1 a.lumx", true},       {"new 1024 1024 a.lumx", true},
      {"new 1 1024 a.lumx", true},    {"new 0 16 a.lumx", false},
      {"new 16 0 a.lumx", false},     {"new 1025 16 a.lumx", false},
      {"new 16 1025 a.lumx", false},  {"new -5 16 a.lumx", false},
  };
  for (const auto& c : cases) {
    const CliParseResult r = Parse(QString::fromLatin1(c.Line));
    EXPECT_EQ(r.options.has_value(), c.Accepted) << c.Line;
    if (c.Accepted) continue;
    // The same message, checked word for word, covers both sides and negative values.
    EXPECT_EQ(r.error, "Please input a integer from 1 to 1024.") << c.Line;
  }
  const CliParseResult big = Parse("new 1024 640 a.lumx");
  ASSERT_TRUE(big.options);
  EXPECT_EQ(big.options->width, 1024);
  EXPECT_EQ(big.options->height, 640);
}

TEST(CliOptions, RefusesMalformedLines) {
  // The rows cover unknown verbs, missing arguments, options given to a verb that does not take
  // them (--json on export, --sizes on info and export-set, --all-sizes on new and export-set),
  // out-of-range values, and --all-sizes together with --icon-index.
  const char* const bad[] = {
      "",
      "frobnicate a b",
      "new 0 16 out.lumx",
      "new 12x 16 out.lumx",
      "new 16 16",
      "info",
      "info a b",
      "info a.ico --icon-index",
      "info a.ico --icon-index -1",
      "info a.ico --icon-index two",
      "export a.png b.gif --gif-threshold 300",
      "export a.png b.png --json",
      "export a.png",
      "apply a.png",
      "apply a.png b.png --fast",
      "export a.ico b.ico --sizes",
      "export a.ico b.ico --sizes 0",
      "export a.ico b.ico --sizes 16,x",
      "export a.ico b.ico --sizes 300",
      "export a.ico b.ico --sizes windows",
      "info a.ico --sizes 16",
      "export-set a.ico d --sizes 16",
      "export-set a.ico d --all-sizes",
      "new 16 16 a.ico --all-sizes",
      "info a.ico --all-sizes --icon-index 1",
  };
  for (const char* line : bad) {
    const CliParseResult r = Parse(QString::fromLatin1(line));
    EXPECT_FALSE(r.options) << line;
    EXPECT_FALSE(r.error.isEmpty()) << line;
  }
}

}  // namespace

namespace {

// allSizes and icoSizes are set independently. A named list ("default" or "windows-all") expands
// to its sizes. An explicit list loses duplicates and is sorted largest first, so 16,48,32,48
// becomes 48, 32, 16.
TEST(CliOptions, IconSizeOptions) {
  const struct {
    const char* line;
    bool allSizes;
    std::optional<std::vector<int>> sizes;
  } rows[] = {
      {"export a.ico b.ico", false, std::nullopt},
      {"info a.ico --all-sizes --json", true, std::nullopt},
      {"apply a.ico b.ico --all-sizes crystal", true, std::nullopt},
      {"export a.ico b.ico --sizes default", false, std::vector<int>{256, 128, 64, 48, 32, 24, 16}},
      {"export a.ico b.ico --sizes windows-all --all-sizes", true,
       std::vector<int>{256, 128, 96, 80, 72, 64, 60, 48, 40, 36, 32, 30, 24, 20, 16}},
      {"apply a.ico b.ico --sizes 16,48,32,48 undo", false, std::vector<int>{48, 32, 16}},
  };
  for (const auto& row : rows) {
    const CliParseResult r = Parse(QString::fromLatin1(row.line));
    // On failure the parser's error text is printed beside the line.
    ASSERT_TRUE(r.options) << row.line << ": " << r.error.toStdString();
    EXPECT_EQ(r.options->allSizes, row.allSizes) << row.line;
    EXPECT_EQ(r.options->icoSizes, row.sizes) << row.line;
  }
}

}  // namespace
