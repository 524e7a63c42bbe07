// Page actions, placeholders and page paths, without a browser.
#include <gtest/gtest.h>

#include <cstring>

#include "uHTML.h"

namespace {

/// The script's parameters as a readable list: "i:3", "s:text".
std::vector<std::string> Params(const TScriptItem &script) {
  std::vector<std::string> out;
  for (int i = 0; i < script.Parameter().Count(); ++i) {
    const TScriptParameterEntry &e = script.Parameter().Items(i);
    if (e.Type == kScriptParamInteger) {
      // The value is copied out with memcpy because the entry holds plain bytes. EXPECT is used
      // below because ASSERT returns without a value, which a function with a result cannot do.
      int32_t v = 0;
      EXPECT_EQ(e.Size, 4);
      std::memcpy(&v, e.Data.data(), 4);
      out.push_back("i:" + std::to_string(v));
    } else {
      out.push_back("s:" + std::string(e.Data.begin(), e.Data.end()));
    }
  }
  return out;
}

THTMLElementInfo Anchor(std::string href, std::string target = "") {
  THTMLElementInfo e;
  e.Tag = "A";
  e.Href = std::move(href);
  e.Target = std::move(target);
  return e;
}

THTMLElementInfo Element(std::string tag, std::string name = "", std::string type = "") {
  THTMLElementInfo e;
  e.Tag = std::move(tag);
  e.Name = std::move(name);
  e.Type = std::move(type);
  return e;
}

struct TActionCase {
  const char *Text;
  int32_t ID;
  std::vector<std::string> Params;
};

TEST(HTMLResolveAction, TableOfNames) {
  // A number must fill the rest after ACT_PLAY_ and fit into 32 bits, otherwise the ID is 0 and no
  // parameter is set. Text that names no action becomes ID 11 with the whole text as its
  // parameter.
  const TActionCase cases[] = {
      {"ACT_CLOSE", -1, {}},
      {"file:///pages/ACT_CLOSE", -1, {}},
      {"ACT_NONE", 0, {}},
      {"ACT_EXIT_APP", 3, {}},
      {"ACT_EXIT_APP_NO_CONFIRM", 16, {}},
      {"ACT_ABOUT_DLG", 5, {}},
      {"ACT_NEW_GAME", 15, {}},
      {"file:///x/y/ACT_LOAD_GAME", 1, {}},
      {"ACT_EXECUTE_APP", 17, {"s:notes.txt"}},
      {"file:///pages/ACT_PLAY_3", 14, {"i:3"}},
      {"ACT_PLAY_-2", 14, {"i:-2"}},
      {"xACT_PLAY_12", 14, {"i:12"}},
      {"ACT_PLAY_x", 0, {}},
      {"ACT_PLAY_", 0, {}},
      {"ACT_PLAY_3x", 0, {}},
      {"ACT_PLAY_99999999999", 0, {}},
      {"act_close", 11, {"s:act_close"}},           // case matters
      {"ACT_CLOSE/", 11, {"s:ACT_CLOSE/"}},         // the name after the last slash is empty
      {"http://example.org/index.html", 11, {"s:http://example.org/index.html"}},
  };
  for (const TActionCase &c : cases) {
    TScriptItem script(nullptr);
    // The script starts with an ID of 99 and a parameter, so an ID of 0 has to be written to
    // appear, and a replaced entry can be told from a kept one.
    SetStringParameter(script, "old");
    script.SetID(99);
    ResolveAction(c.Text, script, Anchor(c.Text, "notes.txt"));
    EXPECT_EQ(script.ID(), c.ID) << c.Text;
    // A parameter replaces what was there; actions without one leave the entries alone.
    const std::vector<std::string> expected =
        c.Params.empty() ? std::vector<std::string>{"s:old"} : c.Params;
    EXPECT_EQ(Params(script), expected) << c.Text;
  }
}

TEST(HTMLResolveAction, ExecuteAppTakesTheTypeOfAButton) {
  TScriptItem script(nullptr);
  // The button has no target, so the file name comes from its Type; the same action on a link
  // takes it from Target.
  ResolveAction("ACT_EXECUTE_APP", script, Element("BUTTON", "ACT_EXECUTE_APP", "readme.txt"));
  EXPECT_EQ(script.ID(), 17);
  EXPECT_EQ(Params(script), (std::vector<std::string>{"s:readme.txt"}));
}

TEST(HTMLFormat, DurationAndPagePath) {
  // 3725 = 3600 + 2 * 60 + 5. Hours are not cut to two digits and do not wrap into days: 360000 /
  // 3600 = 100.
  EXPECT_EQ(FormatDuration(3725), "01:02:05");
  EXPECT_EQ(FormatDuration(0), "00:00:00");
  EXPECT_EQ(FormatDuration(59), "00:00:59");
  EXPECT_EQ(FormatDuration(360000), "100:00:00");

  EXPECT_EQ(ResolvePagePath("start.html", "/games/puzzle/"), "/games/puzzle/start.html");
  EXPECT_EQ(ResolvePagePath("sub/end.html", "/g/"), "/g/sub/end.html");
  // A path that starts with a slash or a drive letter is taken as it is; the relative ones above
  // are put behind the directory, which already ends in a slash.
  EXPECT_EQ(ResolvePagePath("/abs/page.html", "/g/"), "/abs/page.html");
  EXPECT_EQ(ResolvePagePath("C:\\pages\\start.htm", "/g/"), "C:\\pages\\start.htm");
}

TEST(HTMLPlaceholders, CurrentValuesAndReplacement) {
  const std::vector<TPlaceholder> values = CurrentValuePlaceholders(3725, "Lake", "Bo");
  EXPECT_EQ(values, (std::vector<TPlaceholder>{
                        {"CURRENT_TIME", "01:02:05"}, {"CURRENT_BITMAP_NAME", "Lake"}, {"CURRENT_NAME", "Bo"}}));

  EXPECT_EQ(ReplaceText("a CURRENT_NAME b CURRENT_NAME", "CURRENT_NAME", "Bo"), "a Bo b Bo");
  // A value holding the name is not searched again.
  EXPECT_EQ(ReplaceText("XX", "X", "XX"), "XXXX");
  // An empty name could match at every position, so the text comes back unchanged.
  EXPECT_EQ(ReplaceText("abc", "", "z"), "abc");
  // Replacement goes by substring: the name ending in 1 also matches the start of the one ending
  // in 10 and leaves the 0. A longer name has to be replaced before a shorter one that begins it.
  EXPECT_EQ(ReplaceText("HIGHSCORE_NAME_1 HIGHSCORE_NAME_10", "HIGHSCORE_NAME_1", "A"), "A A0");
}

TEST(HTMLPageRequest, NameWithOptionalSize) {
  THTMLPageRequest r = ParsePageRequest("start.html");
  EXPECT_EQ(r.Page, "start.html");
  EXPECT_FALSE(r.HasSize);
  r = ParsePageRequest("scores.html, 640 ,480");
  EXPECT_EQ(r.Page, "scores.html");
  EXPECT_TRUE(r.HasSize);
  EXPECT_EQ(r.Width, 640);
  EXPECT_EQ(r.Height, 480);
  // The comma inside the quotes belongs to the name, so these are three fields, not four.
  r = ParsePageRequest("\"my page,1.html\",300,200");
  EXPECT_EQ(r.Page, "my page,1.html");
  EXPECT_EQ(r.Width, 300);
  r = ParsePageRequest("a.html,640"); // two fields: no size
  EXPECT_EQ(r.Page, "a.html");
  EXPECT_FALSE(r.HasSize);
  EXPECT_THROW(ParsePageRequest("a.html,wide,480"), EConvertError);
  // The empty third field still counts as a field, so the size is read and its conversion fails,
  // unlike with two fields.
  EXPECT_THROW(ParsePageRequest("a.html,640,"), EConvertError);
}

class HTMLEventSinkTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Keeps copies of the ID and parameters, because the script arrives by reference and a later
    // click may change it.
    Sink.SetOnExecute([this](TObject *, TScriptItem &script) {
      Runs.push_back({script.ID(), Params(script)});
    });
  }
  struct TRun {
    int32_t ID;
    std::vector<std::string> Params;
  };
  THTMLEventSink Sink;
  std::vector<TRun> Runs;
};

TEST_F(HTMLEventSinkTest, ClassifiesTheClickedElement) {
  struct TCase {
    const char *What;
    THTMLClick Click;
    int32_t ID;
  };
  THTMLClick imageInLink;
  imageInLink.Source = Element("IMG");
  imageInLink.Parent = Anchor("file:///p/ACT_PLAY_4");
  imageInLink.Listener = imageInLink.Parent;
  // Here the link is known through Listener alone; Parent stays empty, unlike for the image above.
  THTMLClick boldInLink;
  boldInLink.Source = Element("B");
  boldInLink.Listener = Anchor("file:///p/ACT_NEW_GAME");
  THTMLClick submitWithForm;
  submitWithForm.Source = Element("INPUT", "ok", "submit");
  submitWithForm.HasHighScoreForm = true;
  // The variants copy submitWithForm and change one field each, so a different result rests on
  // that field.
  THTMLClick imageInputWithForm = submitWithForm;
  imageInputWithForm.Source.Type = "image";
  THTMLClick submitWithoutForm = submitWithForm;
  submitWithoutForm.HasHighScoreForm = false;
  THTMLClick textInput = submitWithForm;
  textInput.Source.Type = "text";
  THTMLClick button;
  button.Source = Element("BUTTON", "ACT_CLOSE", "button");
  THTMLClick imageOutsideLink;
  imageOutsideLink.Source = Element("IMG");
  imageOutsideLink.Parent = Element("DIV");

  const TCase cases[] = {
      {"image in link", imageInLink, 14},   {"bold in link", boldInLink, 15},
      {"submit", submitWithForm, 17},       {"input image", imageInputWithForm, 17},
      {"no form", submitWithoutForm, 0},    {"text input", textInput, 0},
      {"button", button, -1},               {"image alone", imageOutsideLink, 0},
  };
  for (const TCase &c : cases) {
    Runs.clear();
    Sink.Click(c.Click);
    // ASSERT stops the test before Runs[0] is read from an empty list.
    ASSERT_EQ(Runs.size(), 1u) << c.What; // also with nothing matched
    EXPECT_EQ(Runs[0].ID, c.ID) << c.What;
  }
}

TEST_F(HTMLEventSinkTest, ScriptIsResetForEveryClick) {
  THTMLClick play;
  play.Source = Anchor("file:///p/ACT_PLAY_2");
  Sink.Click(play);
  THTMLClick none;
  // A SPAN carries no action, so an ID of 14 or a parameter of 2 in the second run would be left
  // over from the first click.
  none.Source = Element("SPAN");
  Sink.Click(none);
  ASSERT_EQ(Runs.size(), 2u);
  EXPECT_EQ(Runs[0].Params, (std::vector<std::string>{"i:2"}));
  EXPECT_EQ(Runs[1].ID, 0);
  EXPECT_TRUE(Runs[1].Params.empty());
}

} // namespace
