/*
 * Exercises the key-value store behind Prefs against real SQLite files in throwaway folders, and
 * then how DataFolder picks and creates its path. The store is reached through static calls and
 * outlives a single test, so the fixtures close it before and after each one. A Close followed by
 * an Open on the same folder is how the tests tell what reached the disk from what sat in memory.
 * Crash and concurrency cases fork children that open the store themselves, and the parent reads
 * what they left. Damage, upgrade and refusal cases prepare a file by hand, open it, then compare
 * the folder's files and the captured log lines.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/PlayerLoop.h"
#include "platform/services/DataFolder.h"
#include "platform/services/Prefs.h"

namespace aegis {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

class PrefsTest : public testing::Test {
 protected:
  // Whatever an earlier test left open would carry over into this one without the Close.
  void SetUp() override {
    Prefs::Close();
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and `pattern`
    // holds the folder's real name afterwards.
    std::string pattern = (fs::temp_directory_path() / "aegis-prefs-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    _dir = pattern;
  }
  // The store is closed before its folder goes, so SQLite does not hold files that are being
  // deleted.
  void TearDown() override {
    Prefs::Close();
    fs::remove_all(_dir);
  }

  fs::path DbFile() const { return _dir / "prefs.db"; }

  // Matches the word anywhere in the name, so a moved "-wal" companion counts too. Directory order
  // is unspecified, hence the sort: a name sorts before the same name with a suffix, which lets
  // the damage test take element 0 as the database itself.
  std::vector<std::string> DamagedFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(_dir)) {
      const std::string name = e.path().filename().string();
      if (name.find("damaged") != std::string::npos) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path _dir;
};

// Returns the bytes unchanged, zeros included. A file that cannot be opened gives an empty string,
// not an error.
std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is destroyed at the end of the statement, so the file is flushed and closed
// before the caller opens it through SQLite.
void WriteFile(const fs::path& p, const std::string& bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// prefs.db.damaged-YYYYMMDD-HHMMSS
bool IsTimestampedName(const std::string& name) {
  const std::string prefix = "prefs.db.damaged-";
  // Here 'd' stands for one digit and any other character for itself.
  // "prefs.db.damaged-20240501-115456" is 17 + 15 = 32 characters and passes; the same name with
  // "-wal" has 36 and fails on size. The digits are not checked as a date.
  const std::string shape = "dddddddd-dddddd";
  // The size check also keeps the indexing below in range.
  if (name.size() != prefix.size() + shape.size() || name.rfind(prefix, 0) != 0) return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    const char c = name[prefix.size() + i];
    if (shape[i] == 'd' ? (c < '0' || c > '9') : c != shape[i]) return false;
  }
  return true;
}

// Makes a real SQLite file with `sql` run in it, for stores that are valid but not ours.
void MakeDatabase(const fs::path& p, const char* sql) {
  // sqlite3_open creates a missing file and opens an existing one, so this helper can also run
  // more SQL on a store that is already there. A failed ASSERT returns from the helper, not from
  // the test that called it.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(p.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// ---- typed values ----

enum class Kind { Int, Float, String };

// `kind` says which one of `i`, `f` and `s` carries the value; the other two hold a zero or an
// empty string.
struct Entry {
  const char* key;
  Kind kind;
  int i;
  float f;
  std::string s;
};

Entry Int(const char* key, int v) { return {key, Kind::Int, v, 0.f, ""}; }
Entry Float(const char* key, float v) { return {key, Kind::Float, 0, v, ""}; }
// Takes a std::string so that a value with a zero byte inside keeps its full length; a char
// pointer would end at that byte.
Entry Str(const char* key, std::string v) { return {key, Kind::String, 0, 0.f, std::move(v)}; }

// Built on the first call and then shared, so WriteEntries and CheckEntries walk the same twelve
// rows. The keys are distinct, so no row overwrites another.
const std::vector<Entry>& Entries() {
  // clang-format off
  static const std::vector<Entry> entries = {
      Int("zero", 0),
      Int("min", INT_MIN),
      Int("max", INT_MAX),
      Float("volume", 0.75f),
      Float("tiny", FLT_MIN),
      Float("huge", -FLT_MAX),
      Float("inf", INFINITY),
      Float("whole", 3.f),  // an integral float stays a float
      Str("five", "5"),     // looks like a number, is not one
      Str("empty", ""),
      Str("name", "Zoë ✓ \"quoted\" 'single'"),
      Str("nul", "a\0b"s),
  };
  // clang-format on
  return entries;
}

// Picks the setter by `kind`. The first failed write ends the helper, and the calling test goes on
// to its checks.
void WriteEntries() {
  for (const Entry& e : Entries()) {
    switch (e.kind) {
      case Kind::Int:
        ASSERT_TRUE(Prefs::SetInt(e.key, e.i));
        break;
      case Kind::Float:
        ASSERT_TRUE(Prefs::SetFloat(e.key, e.f));
        break;
      case Kind::String:
        ASSERT_TRUE(Prefs::SetString(e.key, e.s));
        break;
    }
  }
}

// Each entry reads back with its own type; the other two getters give their defaults.
void CheckEntries() {
  // Each default differs from every stored value of its type, so a default that comes back cannot
  // be mistaken for a stored value. -0.125 is exact in binary, which makes the equality checks on
  // floats sound.
  constexpr int kIntDefault = -424242;
  constexpr float kFloatDefault = -0.125f;
  const std::string kStringDefault = "default";
  for (int pass = 0; pass < 2; ++pass) {  // the second pass shows mismatched reads changed nothing
    for (const Entry& e : Entries()) {
      SCOPED_TRACE(e.key);
      EXPECT_TRUE(Prefs::HasKey(e.key));
      // The three getters run for each key whatever its type. For "five" the expected results are
      // -424242, -0.125 and "5": the text is not turned into a number.
      const int i = Prefs::GetInt(e.key, kIntDefault);
      const float f = Prefs::GetFloat(e.key, kFloatDefault);
      const std::string s = Prefs::GetString(e.key, kStringDefault);
      EXPECT_EQ(i, e.kind == Kind::Int ? e.i : kIntDefault);
      EXPECT_EQ(f, e.kind == Kind::Float ? e.f : kFloatDefault);
      EXPECT_EQ(s, e.kind == Kind::String ? e.s : kStringDefault);
    }
  }
  EXPECT_FALSE(Prefs::HasKey("missing"));
  // With no default given, a missing key reads as 0 or as the empty string.
  EXPECT_EQ(Prefs::GetInt("missing"), 0);
  EXPECT_EQ(Prefs::GetInt("missing", 9), 9);
  EXPECT_EQ(Prefs::GetFloat("missing", 2.5f), 2.5f);
  EXPECT_EQ(Prefs::GetString("missing"), "");
  EXPECT_EQ(Prefs::GetString("missing", "x"), "x");
}

TEST_F(PrefsTest, TypedValuesInMemoryOnDiskAndAfterReopen) {
  // Capturing starts before the memory round, because the line count at the end covers that round
  // as well.
  Log::Capture capture;
  {
    SCOPED_TRACE("in memory, before Open");
    // An empty path is how Prefs shows that it is working from memory, with no file behind it.
    EXPECT_TRUE(Prefs::FilePath().empty());
    WriteEntries();
    CheckEntries();
  }
  ASSERT_TRUE(Prefs::Open(_dir));
  EXPECT_EQ(Prefs::FilePath(), DbFile());
  EXPECT_FALSE(Prefs::HasKey("zero"));  // the memory store is not carried over
  {
    SCOPED_TRACE("on disk");
    WriteEntries();
    CheckEntries();
  }
  // This round writes nothing before it checks, so the values have to come from the file.
  Prefs::Close();
  ASSERT_TRUE(Prefs::Open(_dir));
  {
    SCOPED_TRACE("reopened");
    CheckEntries();
  }
  // Each mismatched key is reported once per opening of the store, naming the key; nothing else.
  EXPECT_EQ(capture.lines().size(), 3 * Entries().size());
  // Three rounds of twelve keys give 36 lines, although each round makes four mismatched reads per
  // key: two wrong getters in two passes. Since the warning count equals the line count, no line
  // has another level.
  EXPECT_EQ(capture.Count(LogLevel::Warning), capture.lines().size());
  for (const Entry& e : Entries())
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "key '"s + e.key + "'")) << e.key;
  EXPECT_TRUE(DamagedFiles().empty());
}

TEST_F(PrefsTest, SetReplacesValueAndTypeAndNanSurvives) {
  ASSERT_TRUE(Prefs::Open(_dir));
  // The key is overwritten first with its own type and then with another one. After each change of
  // type, the getter for the old type has to fall back to its default.
  Prefs::SetInt("k", 3);
  Prefs::SetInt("k", 4);
  EXPECT_EQ(Prefs::GetInt("k"), 4);
  Prefs::SetString("k", "four");
  EXPECT_EQ(Prefs::GetInt("k", -1), -1);
  EXPECT_EQ(Prefs::GetString("k"), "four");
  // SQLite stores a NaN bound as a double as NULL, so it does not come back from a plain column
  // read. The default of 1 makes a lost NaN visible, and isnan is needed because NaN is not equal
  // to itself.
  Prefs::SetFloat("k", NAN);
  EXPECT_TRUE(std::isnan(Prefs::GetFloat("k", 1.f)));
  EXPECT_EQ(Prefs::GetString("k", "gone"), "gone");
}

TEST_F(PrefsTest, HasKeyDeleteKeyAndDeleteAll) {
  ASSERT_TRUE(Prefs::Open(_dir));
  Prefs::SetInt("a", 1);
  Prefs::SetFloat("b", 2.f);
  Prefs::SetString("c", "3");
  EXPECT_TRUE(Prefs::HasKey("a") && Prefs::HasKey("b") && Prefs::HasKey("c"));

  EXPECT_TRUE(Prefs::DeleteKey("b"));
  // Deleting a key that was never set succeeds too: the result says that the key is not in the
  // store now, not that something was removed.
  EXPECT_TRUE(Prefs::DeleteKey("never-set"));
  EXPECT_FALSE(Prefs::HasKey("b"));
  EXPECT_EQ(Prefs::GetFloat("b", 7.f), 7.f);
  EXPECT_EQ(Prefs::GetInt("a"), 1);
  EXPECT_EQ(Prefs::GetString("c"), "3");

  EXPECT_TRUE(Prefs::DeleteAll());
  EXPECT_FALSE(Prefs::HasKey("a") || Prefs::HasKey("c"));
  Prefs::Close();
  ASSERT_TRUE(Prefs::Open(_dir));  // deletions are durable too
  EXPECT_FALSE(Prefs::HasKey("a") || Prefs::HasKey("c"));
  Prefs::SetInt("a", 5);  // still usable afterwards
  EXPECT_EQ(Prefs::GetInt("a"), 5);
}

TEST_F(PrefsTest, KeysWithQuotesAndSqlAreStoredVerbatim) {
  // "key\0hidden" and "key" would become one key if names were cut at the first zero byte, and the
  // later write would then replace the earlier. "%" and "_" are wildcards in SQL's LIKE, and the
  // empty string counts as a key like the others.
  const std::string keys[] = {
      "it's",
      "\"double\"",
      "'; DROP TABLE prefs; --",
      "x' OR '1'='1",
      "%",
      "_",
      "",
      "key\0hidden"s,
      "key",
      "ключ ✓",
      "a]b[c",
  };
  Log::Capture capture;
  ASSERT_TRUE(Prefs::Open(_dir));
  for (const std::string& k : keys) ASSERT_TRUE(Prefs::SetString(k, "v:" + k));
  // Reading starts after the last write, so a key that overwrote another one shows up here.
  for (const std::string& k : keys) EXPECT_EQ(Prefs::GetString(k), "v:" + k) << k;
  // "x" is just the start of one stored key, and "anything" was not stored. Either would be found
  // if the OR text in that key were run as SQL.
  EXPECT_FALSE(Prefs::HasKey("x"));
  EXPECT_FALSE(Prefs::HasKey("anything"));

  EXPECT_TRUE(Prefs::DeleteKey("%"));  // no pattern matching: only that one key goes
  EXPECT_FALSE(Prefs::HasKey("%"));
  EXPECT_TRUE(Prefs::HasKey("_"));
  EXPECT_TRUE(Prefs::HasKey("key"));

  Prefs::Close();
  ASSERT_TRUE(Prefs::Open(_dir));
  EXPECT_EQ(Prefs::GetString("'; DROP TABLE prefs; --"), "v:'; DROP TABLE prefs; --");
  EXPECT_TRUE(Prefs::IntegrityOk());
  EXPECT_TRUE(capture.lines().empty());
}

// ---- durability and concurrency ----

TEST_F(PrefsTest, WriteSurvivesSigkillRightAfterItReturns) {
  // The parent has no store open at this point, which matters because an SQLite connection must
  // not be carried across a fork. Each process opens its own.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Log::Capture quiet;
    Prefs::Open(_dir);
    Prefs::SetString("name", "before");
    // SIGKILL cannot be caught, so neither destructors nor Close run in the child. Dying by that
    // signal also tells the parent that both writes returned true; a failed write ends in exit
    // status 1 instead.
    const bool ok = Prefs::SetInt("score", 98765) && Prefs::SetString("name", "after");
    if (ok) raise(SIGKILL);
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
  // Killed without closing: the data is still in the write-ahead log, not checkpointed.
  EXPECT_TRUE(fs::exists(_dir / "prefs.db-wal"));

  Log::Capture capture;
  ASSERT_TRUE(Prefs::Open(_dir));
  EXPECT_EQ(Prefs::GetInt("score"), 98765);
  EXPECT_EQ(Prefs::GetString("name"), "after");
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_TRUE(DamagedFiles().empty());
}

// The level advance's counters, as a write group. Each row ends the group its own way; the
// store must then hold all three new values or all three old ones.
struct GroupEnd {
  // Becomes the last part of the test's name through the generator at the end of the suite, so it
  // has to be made of letters and digits.
  const char* name;
  bool killMidGroup;  // SIGKILL between the second and third write
  // The group is left by an exception, so its destructor runs during unwinding.
  bool throwMidGroup;
  bool nested;  // the writes sit in an inner group
  // The expected outcome: true for the new values, false for the old ones.
  bool kept;
};

// Same folder handling as PrefsTest, on a base class that also hands each test its GroupEnd row.
class PrefsWriteGroup : public testing::TestWithParam<GroupEnd> {
 protected:
  void SetUp() override {
    Prefs::Close();
    std::string pattern = (fs::temp_directory_path() / "aegis-group-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    _dir = pattern;
  }
  void TearDown() override {
    Prefs::Close();
    fs::remove_all(_dir);
  }
  fs::path _dir;
};

// Groups begin when constructed and end when destroyed. The optional lets the inner one exist just
// for nested rows and still live to the end of the function; being declared second, it ends before
// the outer one, on a normal return and on a throw alike.
void Advance(const GroupEnd& c) {
  Prefs::WriteGroup outer;
  std::optional<Prefs::WriteGroup> inner;
  if (c.nested) inner.emplace();
  Prefs::SetString("LEVELNUM", "8");
  Prefs::SetInt("LevelNumberG", 7);
  // Two of the three writes have been made here, so a store that kept them singly would show "8",
  // 7 and 6.
  if (c.killMidGroup) raise(SIGKILL);
  if (c.throwMidGroup) throw std::runtime_error("popup gone");
  Prefs::SetInt("l", 7);
}

TEST_P(PrefsWriteGroup, KeepsAllOrNone) {
  const GroupEnd& c = GetParam();
  {
    // Sets the old values "7", 6 and 6 and closes the store before the fork, so the child inherits
    // no open connection.
    Log::Capture quiet;
    ASSERT_TRUE(Prefs::Open(_dir));
    Prefs::SetString("LEVELNUM", "7");
    Prefs::SetInt("LevelNumberG", 6);
    Prefs::SetInt("l", 6);
    Prefs::Close();
  }
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Log::Capture quiet;
    Prefs::Open(_dir);
    // The handler makes the exception unwind through the groups, so their destructors run, and
    // stops it from reaching gtest inside the child.
    try {
      Advance(c);
    } catch (const std::runtime_error&) {
    }
    // Ends without closing the store, as a killed game would.
    raise(SIGKILL);
    // Keeps the child from running on into the parent's checks should the signal not end it; the
    // parent would then see a normal exit and fail.
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "child status " << status;

  Log::Capture capture;
  ASSERT_TRUE(Prefs::Open(_dir));
  // A completed row has to read "8", 7 and 7 although the child died without closing: the end of
  // the outer group alone must make the writes durable. The other rows read "7", 6 and 6.
  EXPECT_EQ(Prefs::GetString("LEVELNUM"), c.kept ? "8" : "7");
  EXPECT_EQ(Prefs::GetInt("LevelNumberG"), c.kept ? 7 : 6);
  EXPECT_EQ(Prefs::GetInt("l"), c.kept ? 7 : 6);
  EXPECT_FALSE(Prefs::InWriteGroup());
  EXPECT_TRUE(capture.lines().empty());
}

// The four flags in each row are killMidGroup, throwMidGroup, nested and kept, in that order. A
// new row needs a name of its own, since names tell the tests apart.
INSTANTIATE_TEST_SUITE_P(Ends, PrefsWriteGroup,
                         testing::Values(GroupEnd{"Completed", false, false, false, true},
                                         GroupEnd{"CompletedNested", false, false, true, true},
                                         GroupEnd{"KilledMidGroup", true, false, false, false},
                                         GroupEnd{"KilledMidNestedGroup", true, false, true, false},
                                         GroupEnd{"ThrownMidGroup", false, true, false, false},
                                         GroupEnd{"ThrownMidNestedGroup", false, true, true,
                                                  false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Closing the store with a group open (the last-resort exit) rolls it back; the group's end
// afterwards touches nothing, and the store takes new writes.
TEST_F(PrefsTest, ClosingWithAGroupOpenRollsItBack) {
  ASSERT_TRUE(Prefs::Open(_dir));
  Prefs::SetInt("l", 1);
  {
    // This object outlives the store it was opened on. Its destructor runs at the end of the
    // block, when a newly opened store is in place, and must neither commit nor roll back anything
    // there.
    Prefs::WriteGroup group;
    Prefs::SetInt("l", 2);
    EXPECT_EQ(Prefs::GetInt("l"), 2) << "reads inside a group see its writes";
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(_dir));
  }
  EXPECT_EQ(Prefs::GetInt("l"), 1);
  // No count of open groups may be left behind, or the write below would wait for a group end that
  // never comes.
  EXPECT_FALSE(Prefs::InWriteGroup());
  EXPECT_TRUE(Prefs::SetInt("l", 3));
  Prefs::Close();
  ASSERT_TRUE(Prefs::Open(_dir));
  EXPECT_EQ(Prefs::GetInt("l"), 3);
}

// Reads are answered from memory once made; they must still follow every change to the file.
TEST_F(PrefsTest, ReadsFollowAnotherConnectionsWritesAndARolledBackGroup) {
  ASSERT_TRUE(Prefs::Open(_dir));
  Prefs::SetInt("coins", 5);
  // One present and one absent key are read before the outside write. If either answer were kept
  // too long, the checks below would still see 5 or "none".
  EXPECT_EQ(Prefs::GetInt("coins"), 5);
  EXPECT_EQ(Prefs::GetString("name", "none"), "none");
  // A second connection in the same process plays the part of another program that writes to the
  // file.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(DbFile().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other,
                         "INSERT OR REPLACE INTO prefs(key, type, value) VALUES"
                         "('coins', 'int', 9), ('name', 'string', 'Ann')",
                         nullptr, nullptr, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(other);
  sqlite3_close(other);
  EXPECT_EQ(Prefs::GetInt("coins"), 9);
  EXPECT_EQ(Prefs::GetString("name", "none"), "Ann");

  // The exception leaves the block while the group is open, so 12 is visible inside it and the
  // outside connection's 9 is what remains.
  try {
    Prefs::WriteGroup group;
    Prefs::SetInt("coins", 12);
    EXPECT_EQ(Prefs::GetInt("coins"), 12);
    throw std::runtime_error("abandoned");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(Prefs::GetInt("coins"), 9) << "the group's write went with it";
}

// Inside a frame the store's version is checked once: another process's commit made during a
// frame shows from the next frame on; our own writes show at once.
TEST_F(PrefsTest, AnotherConnectionsCommitInAFrameShowsFromTheNextFrame) {
  ASSERT_TRUE(Prefs::Open(_dir));
  Prefs::SetInt("coins", 1);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(DbFile().c_str(), &other), SQLITE_OK);
  auto commit = [other](int coins) {
    const std::string sql =
        "INSERT OR REPLACE INTO prefs(key, type, value) VALUES('coins', 'int', " +
        std::to_string(coins) + ")";
    ASSERT_EQ(sqlite3_exec(other, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  };
  std::vector<int> seen;
  // The hook runs inside RunFrame and branches on how many reads were made so far. Frame one reads
  // 1, commits 2 from outside, still reads 1, then writes 3 and reads 3. Frame two finds the 4
  // committed between the frames and reads it twice, which gives 1, 1, 3, 4, 4.
  const int hook = PlayerLoop::AddHook(LoopPhase::PreLateUpdate, [&](float) {
    seen.push_back(Prefs::GetInt("coins"));
    if (seen.size() == 1) commit(2);
    seen.push_back(Prefs::GetInt("coins"));
    if (seen.size() == 2) {
      Prefs::SetInt("coins", 3);
      seen.push_back(Prefs::GetInt("coins"));
    }
  });
  PlayerLoop::RunFrame(1.f / 60.f);
  commit(4);
  EXPECT_EQ(Prefs::GetInt("coins"), 4) << "between frames every read checks";
  PlayerLoop::RunFrame(1.f / 60.f);
  // The hook holds references to this test's locals, so it has to go before they do.
  PlayerLoop::RemoveHook(hook);
  sqlite3_close(other);
  EXPECT_EQ(seen, (std::vector<int>{1, 1, 3, 4, 4}));
}

TEST_F(PrefsTest, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kWrites = 200;
  // The pipe is a starting gate: both children block on reading it until the parent has forked the
  // two of them, so that their writes overlap.
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  pid_t children[2];
  for (int p = 0; p < 2; ++p) {
    children[p] = fork();
    ASSERT_GE(children[p], 0);
    if (children[p] == 0) {
      // A read sees the end of a pipe once every copy of the write end is closed. A child that
      // kept its own copy would wait for itself forever.
      close(gate[1]);
      char c;
      (void)!read(gate[0], &c, 1);  // returns once the parent closes the write end
      Log::Capture childLog(/*silenceStderr=*/false);  // failures show in the test output
      // A failed Open has to count by itself, because a store working from memory would pass the
      // child's own writes and reads.
      int failures = Prefs::Open(_dir) ? 0 : 1000;
      for (int n = 0; n < kWrites; ++n) {
        // The process number in the key keeps the two children off each other's rows. Child 1
        // stores 10007 under "p1-7", so a value under the wrong key is noticed as well.
        const std::string key = "p" + std::to_string(p) + "-" + std::to_string(n);
        failures += Prefs::SetInt(key, p * 10000 + n) ? 0 : 1;
        failures += Prefs::GetInt(key, -1) == p * 10000 + n ? 0 : 1;
      }
      Prefs::Close();
      // Leaves at once, without running gtest's remaining code in the child.
      _exit(failures == 0 && childLog.Count(LogLevel::Error) == 0 ? 0 : 1);
    }
  }
  close(gate[0]);
  close(gate[1]);
  for (pid_t c : children) {
    int status = 0;
    ASSERT_EQ(waitpid(c, &status, 0), c);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  }

  Log::Capture capture;
  ASSERT_TRUE(Prefs::Open(_dir));
  int found = 0;
  for (int p = 0; p < 2; ++p) {
    for (int n = 0; n < kWrites; ++n) {
      // The comparison binds tighter than the addition, so each match adds one. The default of -1
      // cannot match, as the stored values start at 0.
      found +=
          Prefs::GetInt("p" + std::to_string(p) + "-" + std::to_string(n), -1) == p * 10000 + n;
    }
  }
  EXPECT_EQ(found, 2 * kWrites);
  EXPECT_TRUE(Prefs::IntegrityOk());
  EXPECT_TRUE(capture.lines().empty());
}

// ---- damaged stores ----

struct DamageCase {
  const char* name;
  // Puts the bad file at `db`; it may open and close the store to do so.
  std::function<void(const fs::path& db)> damage;
  // Adds a junk "-wal" file beside the database, which has to be moved aside along with it.
  bool garbageWal = false;
};

TEST_F(PrefsTest, DamagedStoreIsMovedAsideWithOneErrorAndAFreshStoreWorks) {
  const DamageCase cases[] = {
      {"garbage bytes",
       [](const fs::path& db) { WriteFile(db, std::string(5000, 'x') + "not a database"); },
       /*garbageWal=*/true},
      {"valid database, prefs table of another shape",
       [](const fs::path& db) {
         // An intact SQLite file, but its prefs table lacks the key, type and value columns. It
         // must be treated as damaged for its layout alone.
         MakeDatabase(db, "CREATE TABLE prefs(a INTEGER, b TEXT); INSERT INTO prefs VALUES(1,'x')");
       }},
      {"our store with a clobbered page",
       [](const fs::path& db) {
         Prefs::Open(db.parent_path());
         // 300 values of 100 bytes come to about 30,000 bytes, well above the 12,288 required
         // below, so the block that gets overwritten exists.
         for (int i = 0; i < 300; ++i) {
           Prefs::SetString("key" + std::to_string(i), std::string(100, 'a' + i % 26));
         }
         // When the last connection closes, SQLite moves the write-ahead log into the main file,
         // so the bytes read next hold the whole store.
         Prefs::Close();
         std::string bytes = ReadFile(db);
         ASSERT_GT(bytes.size(), 3u * 4096);
         // Hits the start of the second 4096-byte block and leaves the first one alone. The SQLite
         // header is therefore intact, and the damage lies further in.
         for (std::size_t i = 4096; i < 4096 + 64; ++i) bytes[i] = '\xA5';
         WriteFile(db, bytes);
       }},
  };

  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty folder, otherwise files moved aside by the previous case
    // would be counted again.
    Prefs::Close();
    for (const auto& e : fs::directory_iterator(_dir)) fs::remove_all(e.path());
    c.damage(DbFile());
    if (c.garbageWal) WriteFile(_dir / "prefs.db-wal", "junk wal");
    const std::string original = ReadFile(DbFile());

    // Starts after the damage is done, so that log lines from preparing the store are not counted.
    Log::Capture capture;
    ASSERT_TRUE(Prefs::Open(_dir));
    ASSERT_EQ(capture.lines().size(), 1u);
    const Log::Line& line = capture.lines()[0];
    EXPECT_EQ(line.level, LogLevel::Error);
    EXPECT_NE(line.message.find(DbFile().string() + " is damaged"), std::string::npos)
        << line.message;

    // Only what was there before: the -wal/-shm files SQLite made while looking are not moved.
    const std::vector<std::string> damaged = DamagedFiles();
    ASSERT_EQ(damaged.size(), c.garbageWal ? 2u : 1u);
    EXPECT_TRUE(IsTimestampedName(damaged[0])) << damaged[0];
    EXPECT_NE(line.message.find((_dir / damaged[0]).string()), std::string::npos) << line.message;
    // Compared inside EXPECT_TRUE so that a failure prints a short message, not two binary files.
    EXPECT_TRUE(ReadFile(_dir / damaged[0]) == original) << "moved file differs from the original";
    if (c.garbageWal) {
      // The log keeps the database's new name with "-wal" added, which is the name SQLite looks
      // for beside a database.
      EXPECT_EQ(ReadFile(_dir / (damaged[0] + "-wal")), "junk wal");
    }

    // A fresh, empty store on disk that keeps what is written to it.
    EXPECT_EQ(Prefs::FilePath(), DbFile());
    // "key1" was in the clobbered store, so finding it would mean that old contents had leaked
    // into the new one.
    EXPECT_FALSE(Prefs::HasKey("key1"));
    EXPECT_TRUE(Prefs::SetInt("after", 1));
    Prefs::Close();
    ASSERT_TRUE(Prefs::Open(_dir));
    EXPECT_EQ(Prefs::GetInt("after"), 1);
    EXPECT_EQ(capture.lines().size(), 1u);  // the new store opened cleanly
  }
}

// ---- versions and upgrades ----

int UserVersionOf(const fs::path& p) {
  sqlite3* db = nullptr;
  // Stays -1 when the file cannot be opened or queried, which no version expected here equals.
  // Opening read-only also means that a missing file is not created by looking at it.
  int v = -1;
  if (sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      v = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
  }
  // Runs after a failed open as well, since SQLite usually hands back a handle even then. The
  // statement has to be finalized first, because close refuses while one is outstanding.
  sqlite3_close(db);
  return v;
}

// First column of the first row of `sql` in the file, as text ("" when none).
std::string QueryFile(const fs::path& p, const char* sql) {
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* st = nullptr;
    // The text pointer belongs to the statement, so it is copied into `out` before the finalize.
    // Numbers arrive as text too: 1250 becomes "1250".
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
      if (const unsigned char* t = sqlite3_column_text(st, 0))
        out = reinterpret_cast<const char*>(t);
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return out;
}

// A store as builds before schema versions wrote it, with a player's progress, plus a table
// and an index of someone else's.
constexpr const char* kVersion0Store =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL CHECK(type IN ('int','float','string')), value) WITHOUT ROWID;"
    "INSERT INTO prefs VALUES('LevelIndex','int',7),('Coins','int',1250),"
    "('Volume','float',0.5),('Skin','string','gold');"
    "CREATE TABLE notes(id INTEGER PRIMARY KEY, text TEXT);"
    "INSERT INTO notes(text) VALUES('keep me');"
    "CREATE INDEX notes_text ON notes(text);"
    "CREATE INDEX prefs_type ON prefs(type);";

TEST_F(PrefsTest, UpgradesAVersion0StoreKeepingProgressExtraTablesAndACopy) {
  MakeDatabase(DbFile(), kVersion0Store);
  // Checks the premise: the SQL sets no version, and a new SQLite file has user_version 0.
  ASSERT_EQ(UserVersionOf(DbFile()), 0);
  {
    Log::Capture capture;
    ASSERT_TRUE(Prefs::Open(_dir));
    EXPECT_TRUE(capture.lines().empty());
  }
  EXPECT_EQ(Prefs::GetInt("LevelIndex"), 7);
  EXPECT_EQ(Prefs::GetInt("Coins"), 1250);
  EXPECT_EQ(Prefs::GetFloat("Volume"), 0.5f);
  EXPECT_EQ(Prefs::GetString("Skin"), "gold");
  // Changes a value after the upgrade, so that the live store (1300) and the copy (1250) can be
  // told apart below.
  EXPECT_TRUE(Prefs::SetInt("Coins", 1300));
  Prefs::Close();

  EXPECT_GE(UserVersionOf(DbFile()), 1);
  EXPECT_TRUE(DamagedFiles().empty());
  // The other tables and indexes are still there, untouched.
  EXPECT_EQ(QueryFile(DbFile(), "SELECT text FROM notes"), "keep me");
  // SQLite drops a table's indexes along with the table, so an upgrade that rebuilds prefs has to
  // recreate prefs_type for this count to be 2.
  EXPECT_EQ(QueryFile(DbFile(),
                      "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND "
                      "name IN ('notes_text', 'prefs_type')"),
            "2");
  // The copy is the store as it was before the upgrade.
  const fs::path copy = _dir / "prefs.db.bak-v0";
  ASSERT_TRUE(fs::exists(copy));
  EXPECT_EQ(UserVersionOf(copy), 0);
  EXPECT_EQ(QueryFile(copy, "SELECT value FROM prefs WHERE key = 'Coins'"), "1250");

  // Opening the upgraded store again changes nothing and copies nothing.
  const auto copyTime = fs::last_write_time(copy);
  Log::Capture capture;
  ASSERT_TRUE(Prefs::Open(_dir));
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_EQ(Prefs::GetInt("Coins"), 1300);
  EXPECT_EQ(fs::last_write_time(copy), copyTime);
}

TEST_F(PrefsTest, KeepsTheTwoNewestCopiesAndOpensStoresOfLaterVersions) {
  // Copies left by earlier upgrades, the older first.
  WriteFile(_dir / "prefs.db.bak-v5", "older copy");
  WriteFile(_dir / "prefs.db.bak-v6", "newer copy");
  // The two files were written moments apart, so their times are set an hour apart to make the
  // order certain.
  fs::last_write_time(_dir / "prefs.db.bak-v5",
                      fs::last_write_time(_dir / "prefs.db.bak-v6") - std::chrono::hours(1));
  MakeDatabase(DbFile(), kVersion0Store);
  // The upgrade adds "bak-v0" as a third copy, and the oldest one goes. Age is taken from the file
  // time, not from the number: going by number, v0 would be dropped in place of v5.
  ASSERT_TRUE(Prefs::Open(_dir));
  Prefs::Close();
  EXPECT_TRUE(fs::exists(_dir / "prefs.db.bak-v0"));
  EXPECT_TRUE(fs::exists(_dir / "prefs.db.bak-v6"));
  EXPECT_FALSE(fs::exists(_dir / "prefs.db.bak-v5"));

  // A store a later build wrote is used as it is, its version left alone.
  MakeDatabase(DbFile(), "PRAGMA user_version = 99; CREATE TABLE later_feature(x)");
  Log::Capture capture;
  ASSERT_TRUE(Prefs::Open(_dir));
  EXPECT_TRUE(capture.lines().empty());
  EXPECT_EQ(Prefs::GetInt("LevelIndex"), 7);
  Prefs::Close();
  EXPECT_EQ(UserVersionOf(DbFile()), 99);
  EXPECT_TRUE(DamagedFiles().empty());
}

TEST_F(PrefsTest, AValueOfTheWrongTypeIsReportedOnceBeforeItIsReplaced) {
  // The CHECK limits the `type` column but says nothing about `value`, so a row tagged int can
  // hold the text 'seven'.
  MakeDatabase(DbFile(),
               "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, "
               "type TEXT NOT NULL CHECK(type IN ('int','float','string')), value) WITHOUT ROWID;"
               "INSERT INTO prefs VALUES('Coins','string','1250'),('Level','int','seven');");
  ASSERT_TRUE(Prefs::Open(_dir));
  Log::Capture capture;
  EXPECT_EQ(Prefs::GetInt("Level", -1), -1);  // tagged int, holds text
  EXPECT_EQ(Prefs::GetInt("Level", -1), -1);
  EXPECT_TRUE(Prefs::SetInt("Coins", 5));  // never read: reported as it is replaced
  EXPECT_TRUE(Prefs::SetInt("Coins", 6));
  EXPECT_EQ(Prefs::GetInt("Coins"), 6);
  // One line comes from the first read of Level and one from the first write to Coins. The second
  // read is silent, and the second write replaces a proper int.
  ASSERT_EQ(capture.lines().size(), 2u);
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "key 'Level'"));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "'seven'"));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "key 'Coins' holds a string value"));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "'1250'"));
}

// Stores the game may not use are reported as such and left exactly where they are.
TEST_F(PrefsTest, AStoreThatCannotBeOpenedIsNeverCalledDamaged) {
  struct Case {
    const char* name;
    // Arranges the folder that Open is then given.
    std::function<void(const fs::path& dir)> setUp;
    bool needsNonRoot;  // permission bits do not stop root
    // Text that the single error line has to contain.
    const char* said;
  };
  const Case cases[] = {
      {"the store's name is taken by a folder",
       [](const fs::path& dir) { fs::create_directories(dir / "prefs.db" / "inside"); }, false,
       "prefs.db"},
      {"a store of another owner's mode 0600, unreadable",
       [](const fs::path& dir) {
         MakeDatabase(dir / "prefs.db", kVersion0Store);
         // Permissions are removed last, since the database could not be built without them.
         fs::permissions(dir / "prefs.db", fs::perms::none);
       },
       true, "may not read and write"},
      {"a read-only empty folder",
       [](const fs::path& dir) {
         // The folder can still be listed and entered, but nothing can be created in it.
         fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
       },
       true, "may not write in folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsNonRoot && geteuid() == 0) continue;
    Prefs::Close();
    const fs::path dir = _dir / "case";
    fs::create_directories(dir);
    c.setUp(dir);
    std::vector<std::string> before;
    for (const auto& e : fs::directory_iterator(dir)) before.push_back(e.path().string());

    Log::Capture capture;
    EXPECT_FALSE(Prefs::Open(dir));
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(capture.Contains(LogLevel::Error, c.said));
    EXPECT_FALSE(capture.Contains(LogLevel::Error, "damaged"));
    EXPECT_TRUE(Prefs::FilePath().empty());
    EXPECT_TRUE(Prefs::SetInt("k", 2));  // plays from memory
    EXPECT_EQ(Prefs::GetInt("k"), 2);

    // Write permission on the folder is needed again to remove its contents below.
    fs::permissions(dir, fs::perms::owner_all);
    std::vector<std::string> after;
    for (const auto& e : fs::directory_iterator(dir)) after.push_back(e.path().string());
    // Equal listings mean that nothing was renamed, removed or added, not even a copy or a log
    // file.
    EXPECT_EQ(after, before);
    Prefs::Close();
    std::error_code ec;
    // The error_code form does not throw, which the read-only folder case needs because it has no
    // prefs.db.
    fs::permissions(dir / "prefs.db", fs::perms::owner_all, ec);
    fs::remove_all(dir);
  }
}

TEST_F(PrefsTest, UnusableFolderFallsBackToMemory) {
  // A regular file in the middle of the path blocks creating the folder even for root, so this
  // case needs no check of the user id.
  WriteFile(_dir / "file", "a file, not a folder");
  Log::Capture capture;
  EXPECT_FALSE(Prefs::Open(_dir / "file" / "sub"));
  EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, (_dir / "file" / "sub").string()));
  EXPECT_TRUE(Prefs::FilePath().empty());
  EXPECT_TRUE(Prefs::SetInt("k", 2));
  EXPECT_EQ(Prefs::GetInt("k"), 2);
}

// ---- data folder ----

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : _name(name) {
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned. A
    // null `value` means that the variable is to be absent.
    if (const char* old = getenv(name)) _old = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (_old) {
      setenv(_name, _old->c_str(), 1);
    } else {
      unsetenv(_name);
    }
  }

 private:
  // Just the pointer is kept, so the name has to outlive this object; the callers pass string
  // literals.
  const char* _name;
  // An empty optional means that the variable did not exist, which the destructor must tell apart
  // from one set to an empty string.
  std::optional<std::string> _old;
};

TEST(PrefsDataFolder, OverrideThenXdgThenHome) {
  // A null `xdg` leaves the variable unset and "" sets it to nothing; both fall through to HOME.
  // An override is used exactly as given, while the other two sources get "aegis" added.
  const struct {
    const char* override;
    const char* xdg;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/tmp/custom", "/x", "/h", "/tmp/custom"},
      {"", "/x/data", "/h", "/x/data/aegis"},
      {"", nullptr, "/home/p", "/home/p/.local/share/aegis"},
      {"", "", "/home/p", "/home/p/.local/share/aegis"},
      {"", "relative/dir", "/home/p", "/home/p/.local/share/aegis"},  // relative is ignored
  };
  for (const auto& c : cases) {
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    DataFolder::SetOverride(c.override);
    EXPECT_EQ(DataFolder::Path(), fs::path(c.expected)) << c.expected;
  }
  // The override outlasts the test, so it is cleared for those that follow.
  DataFolder::SetOverride({});
}

TEST(PrefsDataFolder, EnsureCreatesTheFolder) {
  std::string pattern = (fs::temp_directory_path() / "aegis-data-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  // Two missing levels, so Ensure has to create the parent folder as well.
  const fs::path target = fs::path(pattern) / "a" / "b";
  DataFolder::SetOverride(target);
  EXPECT_TRUE(DataFolder::Ensure());
  EXPECT_TRUE(fs::is_directory(target));

  WriteFile(fs::path(pattern) / "f", "");
  DataFolder::SetOverride(fs::path(pattern) / "f" / "sub");
  Log::Capture capture;
  EXPECT_FALSE(DataFolder::Ensure());
  EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
  DataFolder::SetOverride({});
  fs::remove_all(pattern);
}

}  // namespace
}  // namespace aegis
