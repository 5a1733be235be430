/*
 * Exercises the JSON layer from two sides: FromJson and ToJson on the test types, and ParseJson on
 * raw text. The fixture supplies a world and a temporary asset folder, so a reference such as
 * @Assets/A leads to a file the test has just written. Most cases are rows of a table that one
 * loop runs, so a new case is usually a new row. Failures are judged by the returned bool together
 * with the lines caught by a Log::Capture, which has to be open before the call it watches.
 */
#include <gtest/gtest.h>

#include <functional>

#include "AssetTestSupport.h"
#include "TestTypes.h"
#include "platform/assets/Json.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "support/SameJsonTree.h"
#include "support/TestWorld.h"

namespace aegis::testing {
namespace {

class JsonTest : public ::testing::Test {
 protected:
  // The order of these two matters. Members are destroyed in reverse, so TempAssets unloads the
  // assets while the world still exists.
  TestWorld world;
  TempAssets files;
};

// One row: the field is the only key in the object that is read. The check runs twice, on the
// value read from json and on the value read back from what ToJson wrote, so it has to hold for
// both.
struct RoundTrip {
  const char* field;
  const char* json;  // the value as a designer might write it
  std::function<void(const AllKinds&)> check;
};

TEST_F(JsonTest, EveryFieldKindRoundTrips) {
  files.Write("Assets/A", R"({"$type": "TestAsset", "number": 7})");
  // Loaded before the table is built, because the asset and onHit rows capture this pointer and
  // compare identity: the reference must lead to this very instance, not to an equal copy.
  TestAsset* a = Resources::Load<TestAsset>("Assets/A");
  ASSERT_NE(a, nullptr);

  // Several values sit on a border. 9007199254740993 is 2^53 + 1, which a double cannot hold, so a
  // detour through double would come back as 9007199254740992. 255 is the largest unsigned 8-bit
  // value. The two Angry rows show that a name and its number reach the same enumerator.
  const RoundTrip cases[] = {
      {"flag", "true", [](const AllKinds& v) { EXPECT_TRUE(v.flag); }},
      {"count", "-42", [](const AllKinds& v) { EXPECT_EQ(v.count, -42); }},
      // Integral floats are integers; 64-bit values survive exactly.
      {"count", "12.0", [](const AllKinds& v) { EXPECT_EQ(v.count, 12); }},
      {"big", "9007199254740993", [](const AllKinds& v) { EXPECT_EQ(v.big, 9007199254740993LL); }},
      {"small", "255", [](const AllKinds& v) { EXPECT_EQ(v.small, 255); }},
      {"ratio", "0.25", [](const AllKinds& v) { EXPECT_FLOAT_EQ(v.ratio, 0.25f); }},
      {"precise", "0.1", [](const AllKinds& v) { EXPECT_EQ(v.precise, 0.1); }},
      {"text", R"("Щит ✓ \"q\"")", [](const AllKinds& v) { EXPECT_EQ(v.text, "Щит ✓ \"q\""); }},
      {"mood", R"("Angry")", [](const AllKinds& v) { EXPECT_EQ(v.mood, Mood::Angry); }},
      {"mood", "5", [](const AllKinds& v) { EXPECT_EQ(v.mood, Mood::Angry); }},
      // A number that names no enumerator is kept as it is (flag sets, future values).
      {"mood", "3", [](const AllKinds& v) { EXPECT_EQ(static_cast<int>(v.mood), 3); }},
      {"v2", "[1, -2]", [](const AllKinds& v) { EXPECT_EQ(v.v2, Vector2(1, -2)); }},
      {"v3", R"({"x": 1, "z": 3})", [](const AllKinds& v) { EXPECT_EQ(v.v3, Vector3(1, 0, 3)); }},
      {"v4", "[1, 2, 3, 4]", [](const AllKinds& v) { EXPECT_EQ(v.v4, Vector4(1, 2, 3, 4)); }},
      {"rot", "[0, 90, 0]",
       [](const AllKinds& v) {
         // Three numbers are Euler angles, four are the quaternion's own components. The angle
         // between the rotations is compared because the conversion leaves rounding in the
         // components.
         EXPECT_LT(Quaternion::Angle(v.rot, Quaternion::Euler(0, 90, 0)), 1e-3f);
       }},
      {"rot", "[0, 0, 0.7071068, 0.7071068]",
       [](const AllKinds& v) { EXPECT_NEAR(v.rot.z, 0.7071068f, 1e-6f); }},
      {"tint", R"("#FF800040")",
       [](const AllKinds& v) { EXPECT_EQ(v.tint.ToRGBA8(), 0xFF800040u); }},
      {"tint", "[0.5, 0.25, 1]",
       [](const AllKinds& v) { EXPECT_EQ(v.tint, Color(0.5f, 0.25f, 1, 1)); }},
      {"list", "[3, 1, 2]",
       [](const AllKinds& v) {
         EXPECT_EQ(v.list, (std::vector<int>{3, 1, 2}));
       }},
      {"triple", "[1, 2, 3]",
       [](const AllKinds& v) {
         EXPECT_EQ(v.triple, (std::array<float, 3>{1, 2, 3}));
       }},
      {"bits", "[true, false, true]",
       [](const AllKinds& v) {
         EXPECT_EQ(v.bits, (std::vector<bool>{true, false, true}));
       }},
      {"inner", R"({"a": 4, "s": "x"})",
       [](const AllKinds& v) {
         EXPECT_EQ(v.inner.a, 4);
         EXPECT_EQ(v.inner.s, "x");
       }},
      {"maybe", "6", [](const AllKinds& v) { EXPECT_EQ(v.maybe, 6); }},
      {"maybe", "null", [](const AllKinds& v) { EXPECT_FALSE(v.maybe.has_value()); }},
      {"shape", R"({"$type": "Circle", "radius": 2, "size": 3})",
       [](const AllKinds& v) {
         auto* c = dynamic_cast<Circle*>(v.shape.get());
         // An ASSERT inside a lambda returns from the lambda only, so the loop below still goes on
         // to write and re-read the value.
         ASSERT_NE(c, nullptr);
         EXPECT_EQ(c->radius, 2.f);
         EXPECT_EQ(c->size, 3.f);
       }},
      {"shapes", R"([{"$type": "Square", "side": 2}, null, {"$type": "Circle"}])",
       [](const AllKinds& v) {
         // A null in the list keeps its place: three entries, the middle one empty.
         ASSERT_EQ(v.shapes.size(), 3u);
         EXPECT_FLOAT_EQ(v.shapes[0]->Area(), 4.f);
         EXPECT_EQ(v.shapes[1], nullptr);
         EXPECT_NE(dynamic_cast<Circle*>(v.shapes[2].get()), nullptr);
       }},
      {"curve", R"([[0, 0, 0, 2], {"time": 1, "value": 1}])",
       [](const AllKinds& v) {
         // Keys can be written in both forms within one curve. The fourth number of the list form
         // is the outgoing tangent.
         ASSERT_EQ(v.curve.length(), 2);
         EXPECT_EQ(v.curve.keys[0].outTangent, 2.f);
         EXPECT_EQ(v.curve.keys[1].value, 1.f);
       }},
      {"asset", R"("@Assets/A")", [a](const AllKinds& v) { EXPECT_EQ(v.asset.get(), a); }},
      {"onHit", R"([{"target": "@Assets/A", "method": "Bump", "argument": 3}])",
       [a](const AllKinds& v) {
         ASSERT_EQ(v.onHit.calls.size(), 1u);
         EXPECT_EQ(v.onHit.calls[0].target.get(), a);
         EXPECT_EQ(v.onHit.calls[0].method, "Bump");
         EXPECT_EQ(v.onHit.calls[0].argument, Argument(3));
       }},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.json);
    // A fresh capture for each row, so the error count at the end belongs to this row alone.
    Log::Capture log;
    AllKinds first;
    // Builds an object with one key, for example {"count": -42}, and reads it into a new AllKinds,
    // so nothing is left over from the row before.
    ASSERT_TRUE(FromJson(std::string("{\"") + c.field + "\": " + c.json + "}", first));
    c.check(first);
    const std::string text = ToJson(first);
    AllKinds second;
    ASSERT_TRUE(FromJson(text, second)) << text;
    c.check(second);
    // Comparing the whole text also covers written fields that the row's check does not look at.
    // Writing must be stable: read and written again, it gives the same characters.
    EXPECT_EQ(ToJson(second), text);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  }
}

TEST_F(JsonTest, BoundCallsRunThroughTheLoadedTarget) {
  files.Write("Assets/A", R"({"$type": "TestAsset"})");
  AllKinds v;
  ASSERT_TRUE(FromJson(R"({"onHit": [{"target": "@Assets/A", "method": "Bump"}]})", v));
  v.onHit.Invoke(4);  // no argument of its own: the call passes the event's
  // Load returns the shared instance that the call's target refers to, so the effect of Invoke is
  // visible here.
  EXPECT_EQ(Resources::Load<TestAsset>("Assets/A")->bumps, 4);
}

struct BadValue {
  const char* json;
  const char* message;  // must appear in the one error line, after the file and path
};

TEST_F(JsonTest, BadValuesReportPathExpectedAndFound) {
  // Some rows are the far side of a border in the round-trip table: 256 is one more than an
  // unsigned 8-bit field holds. 1e300 fits a double but not a float, whose largest value is about
  // 3.4e38. Indexes in paths start at 0, so the curve's second key, at time 0 after time 1, is
  // reported as curve[1].
  const BadValue cases[] = {
      {R"({"flag": "yes"})", "bad.json: flag: expected true or false, found string \"yes\""},
      {R"({"small": 256})", "small: expected an unsigned 8-bit integer, found number 256"},
      {R"({"count": 1.5})", "count: expected a 32-bit integer, found number 1.5"},
      {R"({"mood": "Sleepy"})", "mood: expected one of Mood (Calm, Angry)"},
      {R"({"inner": {"b": 1}})", "inner.b: unknown field of Inner"},
      {R"({"colour": [1, 1, 1]})", "colour: unknown field of AllKinds"},
      {R"({"v3": [1, 2]})", "v3: expected [x, y, z], found a list of 2"},
      {R"({"list": [1, "two"]})", "list[1]: expected an integer, found string \"two\""},
      {R"({"tint": "#12345"})", "tint: expected \"#RRGGBB\" or \"#RRGGBBAA\""},
      {R"({"ratio": 1e300})", "ratio: expected a number within float range"},
      {R"({"curve": [[1, 0], [0, 1]]})", "curve[1]: keys must be in ascending time"},
      {R"({"shape": {"$type": "Hexagon"}})", "shape.$type: unknown class Hexagon"},
      {R"({"shape": {"$type": "TestAsset"}})", "shape.$type: TestAsset is not a Shape"},
      {R"({"shape": {"radius": 1}})", "shape: \"$type\" is missing: Shape is abstract"},
      {R"({"asset": "@Assets/Nope"})", "asset: dangling reference @Assets/Nope"},
      {R"({"asset": "#local"})", "asset: nothing here has an id"},
      {R"({"onHit": [{"target": "@Assets/A", "method": "Explode"}]})",
       "onHit[0].method: TestAsset has no operation 'Explode'"},
      {R"({"onHit": [{"target": "@Assets/A", "method": "Bump", "argument": "x"}]})",
       "onHit[0]: Bump takes an integer, the call's argument does not fit"},
  };
  // The last two rows need a target that exists, since they are about the method and its argument
  // and not about a dangling reference.
  files.Write("Assets/A", R"({"$type": "TestAsset"})");
  for (const BadValue& c : cases) {
    SCOPED_TRACE(c.json);
    Log::Capture log;
    AllKinds v;
    // A marker value, checked at the end of the loop to show that the failed read did not reset
    // the other fields.
    v.count = 99;
    EXPECT_FALSE(FromJson(c.json, v, "bad.json"));
    // Fatal on purpose: the next lines read lines()[0]. Exactly one line also means that a problem
    // is not reported twice.
    ASSERT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_NE(log.lines()[0].message.find(c.message), std::string::npos) << log.lines()[0].message;
    // rfind with position 0 can match only at the start, so this asks whether the line begins with
    // the source name passed to FromJson.
    EXPECT_EQ(log.lines()[0].message.rfind("bad.json: ", 0), 0u);
    // Skips the row whose JSON mentions count, because there the marker field is itself the one
    // being read. The search covers the whole text, so a new row with "count" anywhere in it is
    // skipped too.
    if (std::string(c.json).find("count") == std::string::npos) {
      EXPECT_EQ(v.count, 99);  // a bad value leaves the others alone
    }
  }
}

TEST_F(JsonTest, PolymorphicValuesMergeOnlyWithinTheSameClass) {
  AllKinds v;
  ASSERT_TRUE(FromJson(R"({"shape": {"$type": "Circle", "radius": 2, "size": 5}})", v));
  // Kept to tell a merge from a replacement: after the override the address must be the same, with
  // radius changed from 2 to 3 and size still 5.
  Shape* before = v.shape.get();
  // Without "$type" (an override), fields merge into the value already there.
  ASSERT_TRUE(FromJson(R"({"shape": {"radius": 3}})", v));
  EXPECT_EQ(v.shape.get(), before);
  EXPECT_EQ(static_cast<Circle*>(v.shape.get())->radius, 3.f);
  EXPECT_EQ(v.shape->size, 5.f);
  // Another class replaces it, defaults and all.
  ASSERT_TRUE(FromJson(R"({"shape": {"$type": "Square"}})", v));
  ASSERT_NE(dynamic_cast<Square*>(v.shape.get()), nullptr);
  // The circle's size of 5 is not carried over to the square, which starts from its own default of
  // 1.
  EXPECT_EQ(v.shape->size, 1.f);
  // An explicit null empties the field, unlike a missing key, which leaves it as it was.
  ASSERT_TRUE(FromJson(R"({"shape": null})", v));
  EXPECT_EQ(v.shape, nullptr);
}

TEST_F(JsonTest, ParseAllowsCommentsAndLocatesSyntaxErrors) {
  Json j;
  {
    Log::Capture log;
    EXPECT_TRUE(ParseJson("// note\n{ /* a */ \"a\": 1 }", "c.json", j));
    EXPECT_EQ(j["a"], 1);
  }
  // Serves all the failing parses below. The count is taken after the first of them only; the
  // later ones look for their own message.
  Log::Capture log;
  EXPECT_FALSE(ParseJson("{\n  \"a\": 1,\n  \"b\" 2\n}", "broken.json", j));
  ASSERT_EQ(log.Count(LogLevel::Error), 1u);
  // Lines and columns count from 1. The third line is two spaces, "b", a space and 2, so column 7
  // is the 2, found where a colon should be.
  EXPECT_NE(log.lines()[0].message.find("broken.json: line 3, column 7"), std::string::npos)
      << log.lines()[0].message;
  EXPECT_FALSE(ParseJson(R"({"a": 1e999})", "huge.json", j));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "huge.json: number overflow"));
  // Deep nesting is refused before the parser sees it.
  EXPECT_FALSE(ParseJson(std::string(100000, '[') + std::string(100000, ']'), "deep.json", j));
  // The text stops before the number, so the limit can change without breaking this check.
  EXPECT_TRUE(log.Contains(LogLevel::Error, "deep.json: nested deeper than"));
}

TEST_F(JsonTest, OnlyBracketsOutsideStringsAndCommentsCountTowardsTheDepthLimit) {
  // Deep enough to pass the limit when the brackets count, as the bare run in the table shows. The
  // rows differ only in what surrounds the run.
  const std::string deep(5000, '['), deepClose(5000, ']');
  // kTooDeep and kSyntaxError both fail to parse. They differ in the message: only kTooDeep may
  // mention the nesting.
  enum Outcome { kParses, kTooDeep, kSyntaxError };
  struct Case {
    std::string text;
    Outcome outcome;
  };
  // With the C++ escapes removed, the third row starts ["a\\", where the two backslashes are one
  // escaped backslash, so the quote closes the string and the brackets count. The fourth starts
  // ["a\\\" and its third backslash escapes the quote, so the brackets are still text.
  const Case cases[] = {
      {"[\"" + deep + "\"]", kParses},
      {"[\"a\\\"" + deep + "\"]", kParses},  // an escaped quote does not end the string
      // An escaped backslash does not escape the quote after it, nor the escape after it.
      {"[\"a\\\\\"," + deep + deepClose + "]", kTooDeep},
      {"[\"a\\\\\\\"" + deep + "\"]", kParses},
      {"// " + deep + "\n[1]", kParses},
      {"/* " + deep + " */ [1]", kParses},
      {"/* a */ " + deep + deepClose, kTooDeep},
      {"[\"" + deep, kSyntaxError},  // a string left open runs to the end
  };
  for (const Case& c : cases) {
    Log::Capture log;
    Json j;
    EXPECT_EQ(ParseJson(c.text, "d.json", j), c.outcome == kParses) << c.text.substr(0, 12);
    // Checked in both directions, so a syntax error blamed on depth fails as well. The messages
    // print 12 characters to keep thousands of brackets out of the output.
    EXPECT_EQ(log.Contains(LogLevel::Error, "nested deeper than"), c.outcome == kTooDeep)
        << c.text.substr(0, 12);
  }
}

TEST_F(JsonTest, ParsedTreesAreTheLibraryParsersWhateverPathReadsThem) {
  // Plain files, and the escapes, bytes, numbers and slips that leave the quick path.
  const char* const texts[] = {
      R"({"a": 1, "b": -2, "c": 0.5, "d": [true, false, null], "e": {}, "f": []})",
      "// head\n{\"a\" /* mid */ : [1 , 2]} // tail",
      "/* only */ 7",
      R"({"a": 1, "a": 2})",
      R"(["tab\tquote\"slash\/back\\", "\u0041\u00e9", "Щит", "\ud83d\ude00"])",
      R"([0, -0, 1e2, 1E-2, -0.0, 2.5e+3, 18446744073709551615, 18446744073709551616])",
      R"([-9223372036854775808, -9223372036854775809, 123456789012345678901234567890])",
      R"([0.1, 0.30000000000000004, 1.7976931348623157e308, 5e-324, 1e-400])",
      "\xef\xbb\xbf{\"bom\": 1}",
      " \r\n\t[ ] ",
      "\"lone\"",
  };
  // The long integers stand on both sides of the 64-bit limits: 18446744073709551615 is the
  // largest unsigned value, and the number after it no longer fits, so the library stores it as a
  // double.
  for (const char* text : texts) {
    Json got;
    ASSERT_TRUE(ParseJson(text, "t.json", got)) << text;
    // The reference tree: no callback, exceptions on, comments ignored. Comments have to be
    // ignored here because ParseJson accepts them and some texts contain them.
    const Json want = Json::parse(std::string_view(text), nullptr, true, true);
    EXPECT_TRUE(testing::SameJsonTree(got, want))
        << text << "\n got " << got.dump() << "\nwant " << want.dump();
  }
  // Malformed text fails with the library's message, and leaves the target alone.
  const char* const broken[] = {
      "{\"a\": 1,}", "[01]", "[1.]",       "[-]",        "[.5]", "{\"a\" 1}",
      "[1 2]",       "tru",  "[\"a\nb\"]", "/* open",    "/ x",  "[1e999]",
      "[\"\\x\"]",   "",     "[1] [2]",    "[\"\xff\"]",
  };
  for (const char* text : broken) {
    Log::Capture log;
    // A number is neither null nor a discarded value, so a target that was cleared or half written
    // would show.
    Json keep = 5;
    EXPECT_FALSE(ParseJson(text, "b.json", keep)) << text;
    EXPECT_EQ(keep, 5) << text;
    EXPECT_EQ(log.Count(LogLevel::Error), 1u) << text;
  }
  // The library parser takes a NUL byte for the end of the text, also inside a comment.
  using namespace std::string_literals;
  Json ended;
  // The s suffix keeps the full length; a plain literal would already be cut at the NUL when the
  // string is made. Here a complete value stands before the NUL, so the parse succeeds.
  ASSERT_TRUE(ParseJson("[1]\0 past the end"s, "n.json", ended));
  EXPECT_EQ(ended, Json::array({1}));
  // The NUL comes before the [1], so the text ends inside the comment and holds no value.
  for (const std::string& text : {"// a\0b\n[1]"s, "/* a\0b */ [1]"s}) {
    Log::Capture log;
    EXPECT_FALSE(ParseJson(text, "n.json", ended)) << text;
  }
}

}  // namespace
}  // namespace aegis::testing
