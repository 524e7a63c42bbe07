/*
 * Checks how script parameters, scripts, actions and groups are stored in byte streams and how
 * they behave in memory. The formats nest: a script holds a parameter block, an action holds
 * scripts and a group holds actions, each opened by a magic and closed by an end tag with size 0.
 * Expected streams are built word by word with the Put helpers, so a format change shows even if
 * saving and loading still agree. Other tests load unknown, damaged or cut streams, then cover
 * IDs, assignment and execution. The random seed and ScriptExecutor are global, so tests that
 * depend on them set them first.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "uPzRandom.h"
#include "uScriptActionGroup.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the lowest byte first whatever the machine's own order: 0x00DEEDEE becomes EE ED DE 00.
void Put32(Bytes &b, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b.push_back(uint8_t(v >> (8 * i)));
}
void PutText(Bytes &b, const std::string &s) { b.insert(b.end(), s.begin(), s.end()); }
void PutBlock(Bytes &b, const Bytes &block) { b.insert(b.end(), block.begin(), block.end()); }

// Three words, the magic, the end tag and a size of 0, make the 12 bytes that the script test
// calls L.
Bytes EmptyParameterBlock() {
  Bytes b;
  Put32(b, 0x00DEEDEE);
  Put32(b, 0x00DEEDE0);
  Put32(b, 0);
  return b;
}

template <class T> Bytes Saved(const T &object) {
  TMemoryStream s;
  object.SaveToStream(s);
  return s.Bytes();
}

TEST(ScriptItem, WithoutParametersCountsTwelveMoreThanTheBlock) {
  TScriptItem script(nullptr);
  script.SetID(7);
  Bytes expected;
  Put32(expected, 0x00BEEBEE);
  Put32(expected, 0x00BEEBEF);
  // The chunk holds 4 bytes of ID, 4 of block length and the 12-byte block, while its size word is
  // the block length plus 12.
  Put32(expected, 24); // L + 12 with L = 12
  Put32(expected, 7);
  Put32(expected, 12);
  PutBlock(expected, EmptyParameterBlock());
  Put32(expected, 0x00BEEBE0);
  Put32(expected, 0);
  EXPECT_EQ(Saved(script), expected);
}

TEST(ScriptParameter, EntriesAreChunksOfTypeSizeAndData) {
  TScriptParameter p;
  const int32_t number = 0x01020304;
  // Add gets the raw memory of the number, so the bytes 4, 3, 2, 1 expected after loading are the
  // order of a little-endian machine.
  p.Add(kScriptParamInteger, 4, &number);
  p.Add(kScriptParamText, 3, "abc");
  Bytes expected;
  Put32(expected, 0x00DEEDEE);
  Put32(expected, 0x00DEEDEF);
  Put32(expected, 12);
  Put32(expected, 1);
  Put32(expected, 4);
  Put32(expected, 0x01020304);
  Put32(expected, 0x00DEEDEF);
  // 4 bytes of type, 4 of size and 3 of text make 11; the text has no terminator or padding.
  Put32(expected, 11);
  Put32(expected, 2);
  Put32(expected, 3);
  PutText(expected, "abc");
  Put32(expected, 0x00DEEDE0);
  Put32(expected, 0);
  EXPECT_EQ(Saved(p), expected);

  TMemoryStream s(expected);
  TScriptParameter back;
  back.LoadFromStream(s);
  ASSERT_EQ(back.Count(), 2);
  EXPECT_EQ(back.Items(0).Type, 1);
  EXPECT_EQ(back.Items(0).Data, Bytes({4, 3, 2, 1}));
  EXPECT_EQ(back.Items(1).Size, 3);
  EXPECT_EQ(std::string(back.Items(1).Data.begin(), back.Items(1).Data.end()), "abc");
  // Loading must also consume the end chunk's size word, because inside a script more data follows
  // the block.
  EXPECT_EQ(s.Position(), s.Size());
}

TEST(ActionStreams, CaptionChunksAndNestedScripts) {
  TActionGroup group(nullptr);
  group.SetCaption("G");
  TActionItem *action = group.AddAction();
  action->SetCaption("Hi");
  action->AddScript()->SetID(5);

  Bytes script = Saved(*action->Scripts(0));
  Bytes actionBytes;
  Put32(actionBytes, 0x00AEEAEE);
  Put32(actionBytes, 0x00AEEAED);
  // The 8 covers the ID and the caption length: an action's ID travels in its caption chunk. The
  // group's caption chunk has no ID, so it adds just 4.
  Put32(actionBytes, 2 + 8);
  Put32(actionBytes, uint32_t(action->ID()));
  Put32(actionBytes, 2);
  PutText(actionBytes, "Hi");
  Put32(actionBytes, 0x00AEEAEF);
  Put32(actionBytes, uint32_t(script.size()) + 4);
  Put32(actionBytes, uint32_t(script.size()));
  PutBlock(actionBytes, script);
  Put32(actionBytes, 0x00AEEAE0);
  Put32(actionBytes, 0);
  EXPECT_EQ(Saved(*action), actionBytes);

  Bytes groupBytes;
  Put32(groupBytes, 0x00CEECEE);
  Put32(groupBytes, 0x00CEECEF);
  Put32(groupBytes, uint32_t(actionBytes.size()) + 4);
  Put32(groupBytes, uint32_t(actionBytes.size()));
  PutBlock(groupBytes, actionBytes);
  Put32(groupBytes, 0x00CEECED); // the caption follows the actions
  Put32(groupBytes, 1 + 4);
  Put32(groupBytes, 1);
  PutText(groupBytes, "G");
  Put32(groupBytes, 0x00CEECE0);
  Put32(groupBytes, 0);
  EXPECT_EQ(Saved(group), groupBytes);

  TMemoryStream s(groupBytes);
  TActionGroup back(nullptr);
  back.LoadFromStream(s);
  EXPECT_EQ(back.Caption(), "G");
  ASSERT_EQ(back.ActionCount(), 1);
  TActionItem *a = back.Actions(0);
  EXPECT_EQ(a->ID(), action->ID());
  EXPECT_EQ(a->Caption(), "Hi");
  // Owner links are not in the stream; loading has to point the new action and script at the
  // objects that now hold them.
  EXPECT_EQ(a->ActionGroup(), &back);
  ASSERT_EQ(a->ScriptCount(), 1);
  EXPECT_EQ(a->Scripts(0)->ID(), 5);
  EXPECT_EQ(a->Scripts(0)->ActionOwner(), a);
  EXPECT_EQ(a->Scripts(0)->Owner(), a);
}

// An unknown chunk inserted after the magic of each format is skipped by its size.
TEST(ActionStreams, UnknownChunksAreSkipped) {
  // Every format gets a chunk of an unknown tag right after its magic.
  Bytes params;
  Put32(params, 0x00DEEDEE);
  // An unknown tag with 2 bytes of data. A reader that does not step over exactly these bytes
  // would take "xy" for the next tag.
  Put32(params, 0x7);
  Put32(params, 2);
  PutText(params, "xy");
  Put32(params, 0x00DEEDEF);
  Put32(params, 11);
  Put32(params, 2);
  Put32(params, 3);
  PutText(params, "url");
  Put32(params, 0x00DEEDE0);
  Put32(params, 0);
  Bytes scriptBytes;
  Put32(scriptBytes, 0x00BEEBEE);
  Put32(scriptBytes, 0x99);
  Put32(scriptBytes, 0);
  Put32(scriptBytes, 0x00BEEBEF);
  Put32(scriptBytes, uint32_t(params.size()) + 12);
  Put32(scriptBytes, 9);
  Put32(scriptBytes, uint32_t(params.size()));
  PutBlock(scriptBytes, params);
  Put32(scriptBytes, 0x00BEEBE0);
  Put32(scriptBytes, 0);
  Bytes actionBytes;
  Put32(actionBytes, 0x00AEEAEE);
  Put32(actionBytes, 0x00AEEAEF);
  Put32(actionBytes, uint32_t(scriptBytes.size()) + 4);
  Put32(actionBytes, uint32_t(scriptBytes.size()));
  PutBlock(actionBytes, scriptBytes);
  // In the action the unknown chunk stands after the script chunk, so skipping is also tested
  // between known data and the end chunk.
  Put32(actionBytes, 0x55);
  Put32(actionBytes, 3);
  PutText(actionBytes, "abc");
  Put32(actionBytes, 0x00AEEAE0);
  Put32(actionBytes, 0);
  Bytes groupBytes;
  Put32(groupBytes, 0x00CEECEE);
  Put32(groupBytes, 0x44);
  Put32(groupBytes, 1);
  PutText(groupBytes, "z");
  Put32(groupBytes, 0x00CEECEF);
  Put32(groupBytes, uint32_t(actionBytes.size()) + 4);
  Put32(groupBytes, uint32_t(actionBytes.size()));
  PutBlock(groupBytes, actionBytes);
  Put32(groupBytes, 0x00CEECE0);
  Put32(groupBytes, 0);

  TMemoryStream s(groupBytes);
  TActionGroup back(nullptr);
  back.LoadFromStream(s);
  EXPECT_EQ(s.Position(), s.Size());
  ASSERT_EQ(back.ActionCount(), 1);
  ASSERT_EQ(back.Actions(0)->ScriptCount(), 1);
  const TScriptItem *read = back.Actions(0)->Scripts(0);
  EXPECT_EQ(read->ID(), 9);
  ASSERT_EQ(read->Parameter().Count(), 1);
  EXPECT_EQ(read->Parameter().Items(0).Type, kScriptParamText);
  EXPECT_EQ(read->Parameter().Items(0).Data, Bytes({'u', 'r', 'l'}));
}

TEST(ScriptParameter, LoadingAppendsToPresentEntries) {
  TScriptItem source(nullptr);
  source.SetID(11);
  SetStringParameter(source, "second");
  const Bytes bytes = Saved(source);

  TScriptItem target(nullptr);
  SetStringParameter(target, "first");
  TMemoryStream s(bytes);
  // Loading overwrites the ID but adds to the parameters, so a caller who wants just the stored
  // ones has to clear them first.
  target.LoadFromStream(s);
  EXPECT_EQ(target.ID(), 11);
  ASSERT_EQ(target.Parameter().Count(), 2);
  EXPECT_EQ(target.Parameter().Items(0).Data, Bytes({'f', 'i', 'r', 's', 't'}));
  EXPECT_EQ(target.Parameter().Items(1).Data, Bytes({'s', 'e', 'c', 'o', 'n', 'd'}));
}

TEST(ActionStreams, BadMagics) {
  Bytes junk;
  Put32(junk, 0x01020304);
  Put32(junk, 0);
  {
    TMemoryStream s(junk);
    TScriptParameter p;
    // Caught by hand rather than with EXPECT_THROW, because the message is checked as well as the
    // type.
    try {
      p.LoadFromStream(s);
      FAIL() << "no error";
    } catch (const EScriptParamErr &e) {
      EXPECT_STREQ(e.what(), "Invalid script parameter stream.");
    }
  }
  {
    TMemoryStream s(junk);
    TScriptItem script(nullptr);
    try {
      script.LoadFromStream(s);
      FAIL() << "no error";
    } catch (const EScriptItemErr &e) {
      EXPECT_STREQ(e.what(), "Invalid script item stream.");
    }
  }
  {
    TMemoryStream s(junk);
    TActionItem action(nullptr);
    try {
      action.LoadFromStream(s);
      FAIL() << "no error";
    } catch (const EActionItemErr &e) {
      EXPECT_STREQ(e.what(), "Invalid action item stream.");
    }
  }
  {
    TMemoryStream s(junk);
    TActionGroup group(nullptr);
    group.SetCaption("kept");
    group.AddAction();
    // Unlike the three classes above, a group takes a wrong magic without an error and keeps its
    // caption and actions.
    EXPECT_NO_THROW(group.LoadFromStream(s));
    EXPECT_EQ(group.Caption(), "kept");
    EXPECT_EQ(group.ActionCount(), 1);
  }
}

// Every proper prefix of a group stream ends before its end chunk: a read error, with
// what was read so far kept.
TEST(ActionStreams, EveryTruncationRaisesTheReadError) {
  TActionGroup group(nullptr);
  group.SetCaption("Caption");
  for (int a = 0; a < 2; ++a) {
    TActionItem *action = group.AddAction();
    action->SetCaption("A");
    TScriptItem *script = action->AddScript();
    const int32_t n = 42;
    script->Parameter().Add(kScriptParamInteger, 4, &n);
    // Adds a second entry behind the integer, which is why two parameters are expected at the end
    // of the test.
    SetStringParameter(*script, "text");
  }
  const Bytes full = Saved(group);
  // Starts at 0, so an empty stream must raise the error too, and stops one byte short of the
  // whole.
  for (size_t cut = 0; cut < full.size(); ++cut) {
    TMemoryStream s(Bytes(full.begin(), full.begin() + long(cut)));
    TActionGroup back(nullptr);
    EXPECT_THROW(back.LoadFromStream(s), EReadError) << "cut at " << cut;
    EXPECT_LE(back.ActionCount(), 2);
  }
  // The first action complete, the second cut inside its script: the first is kept.
  const size_t oneAction = Saved(*group.Actions(0)).size() + 12;
  // 4 bytes of group magic, the first action's chunk, then 40 bytes of the second: 12 of chunk
  // header, 21 of action magic and caption chunk, and 7 that break off in the header of its script
  // chunk.
  TMemoryStream s(Bytes(full.begin(), full.begin() + long(4 + oneAction + 40)));
  TActionGroup back(nullptr);
  EXPECT_THROW(back.LoadFromStream(s), EReadError);
  ASSERT_EQ(back.ActionCount(), 1);
  EXPECT_EQ(back.Actions(0)->Caption(), "A");
  EXPECT_EQ(back.Actions(0)->Scripts(0)->Parameter().Count(), 2);
}

// Lengths that claim more than the stream holds fail before anything is allocated.
TEST(ActionStreams, LengthClaimsBeyondTheStream) {
  struct Case {
    const char *name;
    Bytes bytes;
  };
  auto make = [](std::initializer_list<uint32_t> words) {
    Bytes b;
    for (uint32_t w : words)
      Put32(b, w);
    return b;
  };
  // The claimed length is the last word of each stream, with no data behind it. Read as a signed
  // number, 0x80000000 is negative, so a check against an upper limit alone would let it pass.
  const Case paramCases[] = {
      {"entry size", make({0x00DEEDEE, 0x00DEEDEF, 8, 2, 0xFFFFFFF0})},
      {"negative size", make({0x00DEEDEE, 0x00DEEDEF, 8, 2, 0x80000000})},
      {"skipped chunk", make({0x00DEEDEE, 0x77, 0xFFFFFFFF})},
  };
  for (const Case &c : paramCases) {
    TMemoryStream s(c.bytes);
    TScriptParameter p;
    EXPECT_THROW(p.LoadFromStream(s), EReadError) << c.name;
    EXPECT_EQ(p.Count(), 0) << c.name;
  }
  // Here the chunk size is harmless and the inner length makes the claim. In the last case the
  // action's length of 16 matches its four words, so the error arises in the nested script and
  // must come out through the group.
  const Case groupCases[] = {
      {"action block", make({0x00CEECEE, 0x00CEECEF, 0, 0xFFFFFFFF})},
      {"caption", make({0x00CEECEE, 0x00CEECED, 0, 0x7FFFFFFF})},
      {"script block", make({0x00CEECEE, 0x00CEECEF, 20, 16, 0x00AEEAEE, 0x00AEEAEF, 0, 0xFFFFFF00})},
  };
  for (const Case &c : groupCases) {
    TMemoryStream s(c.bytes);
    TActionGroup g(nullptr);
    EXPECT_THROW(g.LoadFromStream(s), EReadError) << c.name;
  }
}

TEST(ActionGroup, NewIDsAvoidTheGroupsIDsAndLoadingRestoresStoredOnes) {
  TActionGroup group(nullptr);
  RandSeed(1234);
  TActionItem *first = group.AddAction();
  RandSeed(1234); // the same first draw: it must be drawn again
  TActionItem *second = group.AddAction();
  EXPECT_NE(first->ID(), second->ID());
  EXPECT_GE(second->ID(), 0);

  // A stored ID replaces the drawn one even when it repeats another action's ID.
  Bytes bytes, actionBytes;
  Put32(actionBytes, 0x00AEEAEE);
  Put32(actionBytes, 0x00AEEAED);
  // An empty caption leaves just the ID and the length word: 0 + 8.
  Put32(actionBytes, 8);
  Put32(actionBytes, uint32_t(first->ID()));
  Put32(actionBytes, 0);
  Put32(actionBytes, 0x00AEEAE0);
  Put32(actionBytes, 0);
  Put32(bytes, 0x00CEECEE);
  Put32(bytes, 0x00CEECEF);
  Put32(bytes, uint32_t(actionBytes.size()) + 4);
  Put32(bytes, uint32_t(actionBytes.size()));
  PutBlock(bytes, actionBytes);
  Put32(bytes, 0x00CEECE0);
  Put32(bytes, 0);
  TMemoryStream s(bytes);
  group.LoadFromStream(s);
  // Loading adds to the two actions already present.
  ASSERT_EQ(group.ActionCount(), 3);
  EXPECT_EQ(group.Actions(2)->ID(), first->ID());
}

TEST(ActionItem, JoiningAGroupDrawsAnIDMovingKeepsIt) {
  TActionGroup a(nullptr), b(nullptr);
  TActionItem action(nullptr);
  EXPECT_EQ(action.ID(), 0);
  RandSeed(99);
  // Takes the first number of this seed and then seeds again, so the group's first draw must give
  // the same one. A further draw before it would change the ID.
  const int32_t expected = Random(2147483647);
  RandSeed(99);
  action.SetActionGroup(&a);
  EXPECT_EQ(action.ID(), expected);
  action.SetActionGroup(&b);
  EXPECT_EQ(action.ID(), expected);
  EXPECT_EQ(action.ActionGroup(), &b);
  action.SetActionGroup(nullptr);
  EXPECT_EQ(action.ActionGroup(), nullptr);
  EXPECT_EQ(action.ID(), expected);
}

TEST(ActionItem, AssignCopiesScriptsAndCaptionButKeepsTheID) {
  TActionGroup group(nullptr);
  TActionItem *source = group.AddAction();
  TActionItem *target = group.AddAction();
  source->SetCaption("src");
  TScriptItem *s1 = source->AddScript();
  s1->SetID(3);
  SetStringParameter(*s1, "p");
  TObject sender;
  s1->SetActualSender(&sender);
  source->AddScript()->SetID(4);
  // This script must be gone after Assign, which replaces the target's scripts instead of adding
  // to them.
  target->AddScript()->SetID(100);
  const int32_t targetID = target->ID();

  target->Assign(*source);
  EXPECT_EQ(target->ID(), targetID);
  EXPECT_EQ(target->Caption(), "src");
  ASSERT_EQ(target->ScriptCount(), 2);
  EXPECT_EQ(target->Scripts(0)->ID(), 3);
  EXPECT_EQ(target->Scripts(1)->ID(), 4);
  EXPECT_EQ(target->Scripts(0)->Parameter().Count(), 1);
  EXPECT_EQ(target->Scripts(0)->ActionOwner(), target);
  // The sender belongs to the source script and is not copied with the ID and parameters.
  EXPECT_EQ(target->Scripts(0)->ActualSender(), nullptr);

  // Clearing the target before copying would empty the source here, since both are the same
  // object.
  target->Assign(*target); // assigning to itself keeps everything
  EXPECT_EQ(target->ScriptCount(), 2);
  TScriptParameter p;
  EXPECT_THROW(target->Assign(p), EConvertError);
}

TEST(ScriptItem, ExecuteGoesThroughTheInstalledExecutor) {
  TActionItem action(nullptr);
  TScriptItem *a = action.AddScript();
  a->SetID(11);
  SetStringParameter(*a, "http://x");
  TObject sender;
  a->SetActualSender(&sender);
  action.AddScript()->SetID(12);

  action.Execute(); // nothing installed: nothing happens
  std::vector<std::pair<TObject *, int32_t>> calls;
  std::string text;
  ScriptExecutor = [&](TObject *from, int32_t id, TScriptParameter &param) {
    calls.emplace_back(from, id);
    // The second script has no parameters, and Items(0) on an empty list would raise an index
    // error.
    if (param.Count() > 0)
      text.assign(param.Items(0).Data.begin(), param.Items(0).Data.end());
  };
  action.Execute();
  // The installed function captures local variables by reference. It is removed before the first
  // ASSERT, which could leave the test early and keep a callback to variables that no longer
  // exist.
  ScriptExecutor = nullptr;
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], std::make_pair(&sender, 11));
  EXPECT_EQ(calls[1], std::make_pair(static_cast<TObject *>(nullptr), 12));
  EXPECT_EQ(text, "http://x");
}

TEST(ScriptParameter, DeleteClearAndIndexErrors) {
  TScriptParameter p;
  p.Add(1, 1, "a");
  p.Add(1, 1, "b");
  p.Add(1, 1, "c");
  // Removing the middle entry moves "c" from index 2 to 1.
  p.Delete(1);
  ASSERT_EQ(p.Count(), 2);
  EXPECT_EQ(p.Items(1).Data, Bytes({'c'}));
  try {
    // With two entries, 2 is the first index out of range; the message must carry the index asked
    // for.
    p.Items(2);
    FAIL();
  } catch (const EListError &e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (2)");
  }
  p.Clear();
  EXPECT_EQ(p.Count(), 0);
}

} // namespace
