// The command line: what is accepted, what is refused and how the refusal reads.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Options.h"

namespace aegis::app {
namespace {

namespace fs = std::filesystem;

// Clears the message first, so a test that reuses one string across calls cannot match text left
// by an earlier parse.
std::optional<Options> Parse(std::vector<std::string> args, std::string& error) {
  error.clear();
  return ParseOptions(args, error);
}

TEST(Options, RefusesBadValuesWithOneLineNamingTheOption) {
  // The numeric rows sit at or past the limits: 18446744073709551616 is 2^64, one more than a
  // 64-bit seed can hold, and 99999999999999999999 is larger still. The frame count
  // 9223372036854775807 fits a signed 64-bit integer and must be refused all the same.
  const struct {
    std::vector<std::string> args;
    const char* said;  // part of the error
  } rows[] = {
      {{"--seconds", "nan"}, "--seconds wants a finite number"},
      {{"--seconds", "inf"}, "--seconds wants a finite number"},
      {{"--seconds", "-1"}, "--seconds"},
      {{"--seconds", "1e300"}, "--seconds"},  // overflows the frame count
      {{"--frames", "99999999999999999999"}, "--frames"},
      {{"--frames", "9223372036854775807"}, "--frames"},
      {{"--frames", "-3"}, "--frames"},
      {{"--seed", "18446744073709551616"}, "--seed wants a whole number that fits in 64 bits"},
      {{"--seed", "12abc"}, "--seed"},
      {{"--size", "540"}, "--size wants WIDTHxHEIGHT"},
      {{"--size", "10x10"}, "--size"},
      {{"--size", "540x99999"}, "--size"},
      {{"--data-dir", ""}, "--data-dir needs a value"},
      {{"--input", ""}, "--input needs a value"},
      {{"--record"}, "--record needs a value"},
      {{"--frames", "0", "--screenshot", "a.png"},
       "--screenshot needs a run of at least one frame"},
      {{"--seconds", "0", "--screenshot", "a.png"}, "--screenshot needs a run"},
      {{"--fly"}, "unknown option '--fly'"},
      {{"--bot=clever"}, "--bot wants idle or human after '=', not 'clever'"},
      {{"--level"}, "--level needs a value"},
      {{"--verdicts", "0"}, "--verdicts wants a whole number from 1"},
      {{"--verdicts", "1.5"}, "--verdicts"},
  };
  for (const auto& r : rows) {
    std::string error;
    // Names the failing row by its first two arguments at most; a bare option such as --record has
    // no second one to read.
    SCOPED_TRACE(r.args[0] + (r.args.size() > 1 ? " " + r.args[1] : ""));
    EXPECT_FALSE(Parse(r.args, error));
    EXPECT_NE(error.find(r.said), std::string::npos) << error;
    // The message has to stay on one line, without even a trailing newline.
    EXPECT_EQ(error.find('\n'), std::string::npos) << "one line";
  }
}

TEST(Options, AcceptsTheEdgesOfEachRange) {
  std::string error;
  auto o = Parse({"--seed", "18446744073709551615", "--frames", "1", "--screenshot", "a.png",
                  "--size", "1280x720", "--windowed"},
                 error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->seed, 18446744073709551615ull);  // the largest 64-bit seed
  EXPECT_EQ(o->frames, 1);
  EXPECT_EQ(o->width, 1280);
  EXPECT_EQ(o->height, 720);
  EXPECT_EQ(o->fullscreen, false);

  // Uses the opposite choice to the first parse, --fullscreen after --windowed, so that both
  // values of the setting are seen. Each Parse returns a fresh result, so nothing carries over
  // from the earlier arguments.
  o = Parse({"--seed", "-1", "--seconds", "0.5", "--fullscreen", "--version"}, error);
  ASSERT_TRUE(o) << error;
  EXPECT_EQ(o->seed, 18446744073709551615ull);  // -1 is the same 64 bits
  EXPECT_DOUBLE_EQ(o->seconds, 0.5);
  EXPECT_EQ(o->fullscreen, true);
  EXPECT_TRUE(o->version);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(VersionText().rfind("aegis ", 0), 0u);

  o = Parse({"--bot=human", "--level", "Level3", "--verdicts", "1"}, error);
  ASSERT_TRUE(o) << error;
  // The value after '=' picks one bot style: human must switch the bot on and leave the idle flag
  // off.
  EXPECT_TRUE(o->bot && o->botHuman && !o->botIdle);
  EXPECT_EQ(o->level, "Level3");
  EXPECT_EQ(o->verdicts, 1);

  // Every option has its line in --help.
  const std::string usage = UsageText();
  // The newline and two spaces before the name demand an entry at the start of its own line; a
  // mention inside another option's description does not count. A new option has to be added to
  // this list by hand to be covered.
  for (const char* name :
       {"--headless", "--frames",     "--seconds",   "--seed",  "--scene",      "--assets",
        "--data-dir", "--screenshot", "--events",    "--dev",   "--tap-popups", "--bot",
        "--input",    "--record",     "--safe-area", "--size",  "--fullscreen", "--windowed",
        "--validate", "--version",    "--help",      "--level", "--verdicts"})
    EXPECT_NE(usage.find(std::string("\n  ") + name), std::string::npos) << name;
}

// Takes a pointer to the member to set and leaves the rest at their defaults, so a row's outcome
// depends on one path alone.
Options With(std::string Options::*field, std::string value) {
  Options o;
  o.*field = std::move(value);
  return o;
}

// Gives each test its own temporary folder holding one replay file and one plain file, so the path
// checks meet real entries on disk.
class OptionPaths : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "aegis-options-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, which is why the pattern is a mutable string
    // and is read back as the folder's path afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    // The temporary stream closes at the end of the statement, so the content is on disk before a
    // test looks at it.
    std::ofstream(dir / "input.rec") << "{}\n";
    std::ofstream(dir / "file") << "a file";
  }
  void TearDown() override {
    // Removing entries needs write permission on the folder that holds them.
    fs::permissions(dir, fs::perms::owner_all);
    fs::remove_all(dir);
  }
  fs::path dir;
};

TEST_F(OptionPaths, FilesTheRunCannotUseStopItBeforeItStarts) {
  // The rows are built inside the test because their paths depend on the folder SetUp has just
  // made. A parent that is a plain file, as in file/s.png, gets the same answer as a parent that
  // is missing.
  const struct {
    const char* situation;
    Options options;
    const char* said;  // empty: accepted
  } rows[] = {
      {"a replay that is there", With(&Options::inputFile, (dir / "input.rec").string()), ""},
      {"a replay that is not", With(&Options::inputFile, (dir / "none.rec").string()),
       "no such file"},
      {"a replay that is a folder", With(&Options::inputFile, dir.string()), "no such file"},
      {"a recording into a missing folder",
       With(&Options::recordFile, (dir / "no" / "r.rec").string()), "does not exist"},
      {"a screenshot onto a folder", With(&Options::screenshot, dir.string()), "is a folder"},
      {"a screenshot under a file", With(&Options::screenshot, (dir / "file" / "s.png").string()),
       "does not exist"},
      {"a data folder where a file is", With(&Options::dataDir, (dir / "file").string()),
       "cannot create the folder"},
      {"a new data folder", With(&Options::dataDir, (dir / "new" / "data").string()), ""},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.situation);
    std::string error;
    const bool ok = CheckPaths(r.options, error);
    // An empty text marks a row that must be accepted; for the others the refusal has to contain
    // the text.
    if (*r.said == '\0') {
      EXPECT_TRUE(ok) << error;
    } else {
      EXPECT_FALSE(ok);
      EXPECT_NE(error.find(r.said), std::string::npos) << error;
    }
  }
  // Accepting a data folder also creates it, missing parents included: neither new nor new/data
  // existed before the loop.
  EXPECT_TRUE(fs::is_directory(dir / "new" / "data"));
}

TEST_F(OptionPaths, AFolderThatMayNotBeWrittenIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "permission bits do not stop root";
  fs::create_directories(dir / "locked");
  // Read and execute without write: the folder can be listed and entered, so the refusals below
  // come from the missing write permission and not from a missing folder.
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  std::string error;
  EXPECT_FALSE(CheckPaths(With(&Options::dataDir, (dir / "locked").string()), error));
  EXPECT_NE(error.find("cannot write there"), std::string::npos) << error;
  // The parent folder exists here, unlike in the missing-folder row above, so only the attempt to
  // write into it can be refused.
  EXPECT_FALSE(CheckPaths(With(&Options::recordFile, (dir / "locked" / "r.rec").string()), error));
  fs::permissions(dir / "locked", fs::perms::owner_all);
}

}  // namespace
}  // namespace aegis::app
