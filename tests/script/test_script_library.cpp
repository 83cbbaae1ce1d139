// The engine's own unpack, find, match, gmatch and gsub give what Lua 5.1's library gives,
// results and errors alike, for every range the library could take and every pattern within
// the depth bound: each case runs in the engine and in a plain state with the library as Lua
// ships it, and the two are compared.
#include <pthread.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "pattern_matcher.h"
#include "script_fixture.h"

namespace {

// Defines show(...), which writes values with their types as one text, and run(what, s, p,
// a, b), the outcome of one call shown so, or its error, in both states.
const char kHarness[] = R"(
  function show(...)
    local t = {select('#', ...)}
    for i = 1, select('#', ...) do
      local v = select(i, ...)
      t[#t + 1] = type(v) .. ':' .. string.format('%q', tostring(v))
    end
    return table.concat(t, ',')
  end
  local function count_and_show(...) return select('#', ...), show(...) end
  local function all_of(s, p)
    local out, step = {}, string.gmatch(s, p)
    for i = 1, 40 do
      local n, text = count_and_show(step())
      out[#out + 1] = text
      if n == 0 then break end
    end
    return table.concat(out, ';')
  end
  local replacements = {
    fn_upper = function(c) return type(c) == 'string' and c:upper() or c end,
    fn_nil = function() return nil end,
    fn_false = function() return false end,
    fn_number = function(...) return select('#', ...) * 10 end,
    fn_table = function() return {} end,
    fn_all = function(...) return show(...) end,
    tbl = {a = 'A', b = false, ab = 'AB', ['1'] = 'one', [''] = 'empty'},
    num = 7,
    empty = '',
    yes = true,
  }
  local tables = {empty = {}, three = {'x', 'y', 'z'}, holes = {1, nil, 3, nil}, counted = {n = 5}}
  function run(what, s, p, a, b)
    if what == 'unpack' then return show(pcall(unpack, tables[s], a, b)) end
    if what == 'find' then return show(pcall(string.find, s, p, a, b)) end
    if what == 'match' then return show(pcall(string.match, s, p, a)) end
    if what == 'method' then return show(pcall(function() return s:find(p, a), s:match(p, a) end)) end
    if what == 'gmatch' then return show(pcall(all_of, s, p)) end
    if what == 'gfind' then return show(pcall(function() return string.gfind(s, p)() end)) end
    if what == 'gsub' then return show(pcall(string.gsub, s, p, replacements[a] or a, b)) end
    error('no such call ' .. what)
  end
)";

// One call: the kind, the subject (for unpack the name of a table), the pattern, and up to two
// more arguments (nil when empty; a number when they read as one).
struct Call {
  std::string what, s, p, a, b;
};

void PushArgument(lua_State* L, const std::string& text) {
  if (text.empty()) {
    lua_pushnil(L);
    return;
  }
  char* end = nullptr;
  const double number = std::strtod(text.c_str(), &end);
  if (*end == '\0')
    lua_pushnumber(L, number);
  else
    lua_pushlstring(L, text.data(), text.size());
}

std::string Outcome(lua_State* L, const Call& c) {
  lua_getglobal(L, "run");
  lua_pushstring(L, c.what.c_str());
  lua_pushlstring(L, c.s.data(), c.s.size());
  lua_pushlstring(L, c.p.data(), c.p.size());
  PushArgument(L, c.a);
  PushArgument(L, c.b);
  std::string outcome;
  if (lua_pcall(L, 5, 1, 0) == 0) {
    size_t size = 0;
    const char* text = lua_tolstring(L, -1, &size);
    outcome.assign(text, size);
  } else {
    outcome = std::string("harness failed: ") + lua_tostring(L, -1);
  }
  lua_settop(L, 0);
  return outcome;
}

std::string Describe(const Call& c) {
  std::string d = c.what + "('";
  for (const std::string* part : {&c.s, &c.p, &c.a, &c.b}) {
    for (char ch : *part) d += (ch == '\0') ? std::string("\\0") : std::string(1, ch);
    d += "', '";
  }
  return d + "')";
}

class LibraryTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    stock_ = luaL_newstate();
    luaL_openlibs(stock_);
    ASSERT_EQ(luaL_dostring(stock_, kHarness), 0);
    ASSERT_TRUE(Run(kHarness)) << engine.GetLastErrorString();
  }
  void TearDown() override {
    lua_close(stock_);
    EngineTest::TearDown();
  }

  // The call gives the same in both states.
  void Same(const Call& c) { EXPECT_EQ(Outcome(engine.m_lua_state, c), Outcome(stock_, c)) << Describe(c); }

  // The values of a Lua expression list, shown, are the same in both states; the chunk is
  // the one Eval makes, so that messages name the same place.
  void SameValues(const std::string& values) {
    ASSERT_TRUE(Eval("show(" + values + ")")) << engine.GetLastErrorString();
    ASSERT_EQ(luaL_dostring(stock_, ("function probe__() return show(" + values + ") end").c_str()), 0);
    lua_getglobal(stock_, "probe__");
    ASSERT_EQ(lua_pcall(stock_, 0, 1, 0), 0);
    EXPECT_EQ(engine.GetResultString(), lua_tostring(stock_, -1)) << values;
    lua_settop(stock_, 0);
  }

  lua_State* stock_ = nullptr;
};

}  // namespace

TEST_F(LibraryTest, EachFeatureGivesWhatLuaGives) {
  const std::string z(1, '\0');
  const struct {
    std::string s, p;
  } cases[] = {
      // Single characters, '.', classes and their complements.
      {"hello world", "o w"}, {"hello", "l+"}, {"a.b", "."}, {"a.b", "%."}, {"x1 y22 z333", "%a%d+"},
      {"Tab\there", "%s"}, {"MiXeD", "%u%l"}, {"ab12_!?", "%W+"}, {"0x1F", "%x+"}, {"a\001b", "%c"},
      {"a,b;c", "%p"}, {"abc", "%A"}, {"a" + z + "b", "%z"}, {"a" + z + "b", "%Z+"}, {"qQq", "%q"}, {"qQq", "%Q"},
      {"a%b", "%%"}, {"\xe9t\xe9", "%a+"}, {"\xff\x80", "[\x80-\xff]+"},
      // Sets: ranges, complements, escapes, ']' and '-' as members.
      {"abc-def", "[a-c]+"}, {"abc-def", "[^a-c]+"}, {"a]b", "[]]"}, {"a]b", "[^]]+"}, {"a-b", "[a-]+"},
      {"a-z", "[%a-z]+"}, {"x_1", "[%w_]+"}, {"^^a", "[^^]"}, {"a.b", "[.]"}, {"a%b", "[%%]"},
      // Quantifiers, greedy and lazy, with backtracking.
      {"aaab", "a*b"}, {"aaab", "a-b"}, {"aaa", "a-"}, {"aaa", "a*"}, {"<a><b>", "<.->"}, {"<a><b>", "<.*>"},
      {"color colour", "colou?r"}, {"ab", "a?a?ab"}, {"xxx", "x+x+x"}, {"", "a*"}, {"", "a+"}, {"", "a?"},
      {"aaa", "^a-$"}, {"abc", "c-$"},
      // Anchors.
      {"abc", "^a"}, {"abc", "^b"}, {"abc", "c$"}, {"abc", "b$"}, {"a$b", "$b"}, {"ab", "^"}, {"ab", "$"},
      {"", "^$"}, {"x^b", "^b"}, {"a$", "a$$"},
      // Captures, position captures, back-references.
      {"key = value", "(%w+)%s*=%s*(%w+)"}, {"hello", "()ll()"}, {"abab", "(ab)%1"}, {"abcabc", "(a(b)c)%1"},
      {"aXa bYc", "(%a)%u%1"}, {"abc", "(a)(b)(c)"}, {"abc", "()"}, {"abc", "(a*(.)%w(%s*))"},
      {"ab", "()a()%1"}, {"aa", "(a)%2"}, {"aa", "(a%1)"}, {"aa", "%0"}, {"aa", "%1"},
      // %b and %f.
      {"f(a(b)c) d", "%b()"}, {"x[[y]]", "%b[]"}, {"'a' 'b'", "%b''"}, {"((a)", "%b()"}, {"ab", "%b"}, {"ab", "%ba"},
      {"THE (quick) fox", "%f[%a]%a+"}, {"THE (quick) fox", "%f[%l]%a+"}, {"end", "%f[%z]"}, {"hello", "%f[^%a]"},
      {"ab", "%f"}, {"ab", "%fa"},
      // Malformed patterns and capture faults.
      {"abc", "[a"}, {"abc", "x[a"}, {"abc", "%"}, {"abc", "a%"}, {"abc", "[%"}, {"abc", "[]"}, {"abc", "[^]"},
      {"abc", "(a"}, {"abc", "a)"}, {"abc", "(()"}, {"abc", std::string(32, '(') + "a" + std::string(32, ')')},
      {"abc", std::string(33, '(') + "a" + std::string(33, ')')},
      // A pattern ends at its first zero byte; a plain search takes it whole.
      {"a" + z + "b", z}, {"a" + z + "b", z + "b"}, {"a" + z + "b", "a" + z + "%a"}, {"a.b", "." + z + "x"},
  };
  for (const auto& c : cases) {
    for (const char* what : {"find", "match", "method", "gmatch", "gfind"}) Same({what, c.s, c.p, "", ""});
    for (const char* init : {"2", "-2", "0", "-100", "100", "1e10"}) {
      Same({"find", c.s, c.p, init, ""});
      Same({"find", c.s, c.p, init, "1"});  // plain
      Same({"match", c.s, c.p, init, ""});
    }
    for (const char* repl : {"<%0>", "[%1]", "%2", "%%", "%x", "x%", "fn_upper", "fn_nil", "fn_false", "fn_number",
                             "fn_table", "fn_all", "tbl", "num", "1.5"}) {
      Same({"gsub", c.s, c.p, repl, ""});
    }
    for (const char* most : {"0", "1", "-1", "2.7", "1099511627776"}) Same({"gsub", c.s, c.p, "%0%0", most});
  }
}

TEST_F(LibraryTest, ArgumentsAreReadAsLuaReadsThem) {
  const Call calls[] = {
      {"find", "abc", "b", "x", ""},       // bad init
      {"find", "abc", "b", "1", "x"},      // any plain flag but false and nil is true
      {"match", "abc", "b", "x", ""},      // bad init
      {"gsub", "abc", "b", "", ""},        // no replacement
      {"gsub", "abc", "b", "yes", ""},     // a replacement of no allowed type
      {"gsub", "abc", "b", "empty", ""},
      {"gsub", "abc", "b", "x", "y"},      // bad count
      {"gsub", "abc", "", "-", ""},        // empty matches everywhere
      {"gsub", "abc", "x*", "-", ""},
      {"gsub", "abc", "^", "-", ""},
      {"gsub", "hello world", "(o)", "%1%1", ""},
      {"gmatch", "abc", "", "", ""},
      {"gmatch", "one two  three", "%a+", "", ""},
      {"gmatch", "a=1, b=2", "(%w+)=(%w+)", "", ""},
      {"gmatch", "abc", "()", "", ""},
  };
  for (const Call& c : calls) Same(c);

  // Values of other types, and the names in argument errors.
  const char* values[] = {
      "pcall(string.find, 12345, 3)",
      "pcall(string.find, nil, 'a')",
      "pcall(string.gmatch, {}, 'a')",
      "pcall(string.gsub, 'abc', {}, 'x')",
      "pcall(string.gsub, 'abc', 'b', 12)",
      "pcall(string.gsub, 'x', 'x', function() end)",
      "pcall(function() return ('abc'):find({}) end)",
      "pcall(function() return string.match('abc', 'b', {}) end)",
      "pcall(function() return ('abc'):gsub('b') end)",
      "pcall(function() return unpack() end)",
      "pcall(function() return unpack({}, 1, {}) end)",
  };
  for (const char* v : values) SameValues(v);
}

// Random patterns from every kind of item, malformed ones included, against random texts.
TEST_F(LibraryTest, RandomPatternsGiveWhatLuaGives) {
  const char* items[] = {"a",     "b",      "c",    " ",    ".",     "%a",   "%d",   "%s",  "%w",  "%p",    "%x",
                         "%A",    "%S",     "%z",   "%%",   "%.",    "[ab]", "[^a]", "[a-c]", "[%d_]", "[]a]",
                         "[^]a]", "[%a-]",  "%b()", "%bab", "%f[%w]", "%f[^a]", "(",  ")",   "()",  "%1",    "%2",
                         "$",     "^",      "[a",   "%",    "%b",    "%f",   "(a)", "\\0"};
  const char* quantifiers[] = {"", "", "", "*", "+", "-", "?"};
  const char alphabet[] = "aabbc (1)_.%$^";
  std::mt19937 random(20240601);
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  for (int round = 0; round < 4000; ++round) {
    std::string p;
    const size_t length = pick(6);
    for (size_t i = 0; i < length; ++i) {
      std::string item = items[pick(sizeof items / sizeof *items)];
      if (item == "\\0") item = std::string(1, '\0');
      p += item;
      p += quantifiers[pick(sizeof quantifiers / sizeof *quantifiers)];
    }
    std::string s;
    const size_t size = pick(10);
    for (size_t i = 0; i < size; ++i) s += pick(12) == 0 ? '\0' : alphabet[pick(sizeof alphabet - 1)];
    const std::string init = std::to_string(static_cast<int>(pick(14)) - 6);
    Same({"find", s, p, init, ""});
    Same({"match", s, p, "", ""});
    Same({"gmatch", s, p, "", ""});
    Same({"gsub", s, p, round % 2 ? "<%0|%1>" : "fn_all", round % 3 ? "" : "2"});
    if (HasFailure()) break;  // one reported case is enough to go on from
  }
}

TEST_F(LibraryTest, NestingUpToTheBoundGivesWhatLuaGives) {
  auto repeat = [](const char* item, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += item;
    return r;
  };
  const int n = kPatternDepthLimit;
  // Each quantified item that goes on nests one level, as do the opening and the closing of
  // a capture: the first patterns reach the bound on their texts exactly.
  const struct {
    std::string s, p;
  } cases[] = {
      {std::string(n - 1, 'a'), repeat("a?", n - 1)},
      {std::string(n - 1, 'a'), "^" + repeat("a?", n - 1) + "$"},
      {std::string(n - 1, 'a'), repeat("a*", n - 1)},
      {std::string(n - 1, 'a'), repeat("a-", n - 1)},
      {std::string(n - 3, 'a'), "(" + repeat("a?", n - 3) + ")"},
      // Far deeper than any pattern written by hand, and than the 200 levels that later
      // versions of Lua allow.
      {std::string(500, 'a'), repeat("(a?)", 16) + repeat("a*", 400) + repeat("a-", 50)},
  };
  for (const auto& c : cases) {
    for (const char* what : {"find", "match", "gmatch"}) Same({what, c.s, c.p, "", ""});
    Same({"gsub", c.s, c.p, "x", ""});
  }
  // One level more is refused, through each function.
  for (const char* what : {"find", "match", "gmatch", "gsub"}) {
    const Call deeper = {what, std::string(n, 'a'), repeat("a?", n), what == std::string("gsub") ? "x" : "", ""};
    EXPECT_NE(Outcome(engine.m_lua_state, deeper).find("pattern too complex"), std::string::npos) << what;
  }
}

TEST_F(LibraryTest, UnpackGivesWhatLuaGives) {
  const struct {
    const char* table;
    const char* first;
    const char* last;
  } cases[] = {
      {"three", "", ""},   {"three", "2", ""},   {"three", "2", "5"},   {"three", "3", "1"},  {"three", "-1", "1"},
      {"three", "0", "0"}, {"three", "1.9", "2.9"}, {"holes", "", ""}, {"counted", "", ""}, {"empty", "", ""},
      {"empty", "1", "7990"},                     // as many as the stack holds
      {"empty", "1", "8000"},                     // more than it holds
      {"empty", "1", "2147483647"},               // refused by count
      {"empty", "2147483647", "2147483647"},      // one value at each end of int
      {"empty", "-2147483648", "-2147483648"},
      {"empty", "2147483646", "2147483647"},
      {"empty", "2147483647", "-2147483648"},     // empty
      {"empty", "1", "2147483648"},               // past int: taken as int, as ever
      {"empty", "4294967297", "4294967299"},
      {"none", "", ""},    {"three", "x", ""},   {"three", "1", "x"},   {"three", "1", "nil"},
  };
  for (const auto& c : cases) Same({"unpack", c.table, "", c.first, c.last});
}

// The deepest patterns that the bound lets through, in an engine of its own on a thread with
// a stack of 256 KiB.
TEST(LibraryOnASmallStack, TheDeepestPatternsFit) {
  struct Outcome {
    int ran = 0;
    std::string error;
  } outcome;
  const auto body = [](void* arg) -> void* {
    Outcome* out = static_cast<Outcome*>(arg);
    ScriptEngine engine;
    const std::string script = "local n = " + std::to_string(kPatternDepthLimit - 1) + R"(
      local s, p = ('a'):rep(n), ('a?'):rep(n)
      assert(s:find(p) == 1)
      assert(s:match(p) == s)
      assert(s:gsub(p, 'x') == 'xx')
      local count = 0
      for m in s:gmatch(p) do count = count + 1 end
      assert(count == 2)
      assert(s:match('(' .. ('a?'):rep(n - 2) .. ')') == s:sub(3))
      assert(s:find(('a-'):rep(n)) == 1)
      assert(select(2, pcall(string.find, s .. 'a', p .. 'a?')):find('pattern too complex'))
    )";
    out->ran = engine.SetScriptText(script, "") == 1 && engine.RunScript() == 1;
    out->error = engine.GetLastErrorString();
    return nullptr;
  };
  pthread_attr_t attributes;
  ASSERT_EQ(pthread_attr_init(&attributes), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attributes, 256 * 1024), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, body, &outcome), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_EQ(outcome.ran, 1) << outcome.error;
}
