/*
 * Exercises banners alone, in a collection and in a container tied to that collection. The main
 * test fills two banners, writes one to a memory stream, reads it back, then copies the container
 * and the collection. Code that puts picture bytes into Data directly calls UpdateSize before it
 * reads a width or height, while a banner read from a stream has its size already.
 */
#include <gtest/gtest.h>

#include "ProjectTestHelpers.h"
#include "uBanners.h"
#include "uPzBmpCodec.h"

using namespace project_test;

namespace {

TEST(Banners, EventIDSetsTheScriptAndTheLinkParameter) {
  TBanner banner(nullptr);
  banner.URL = "http://example.org";
  // The URL is in place before the call, so event 11 can carry it as its single text parameter.
  // Going on to 15 has to drop that parameter again.
  banner.SetEventID(11);
  EXPECT_EQ(banner.Script().ID(), 11);
  ASSERT_EQ(banner.Script().Parameter().Count(), 1);
  const TScriptParameterEntry &e = banner.Script().Parameter().Items(0);
  EXPECT_EQ(e.Type, kScriptParamText);
  EXPECT_EQ(std::string(e.Data.begin(), e.Data.end()), "http://example.org");
  banner.SetEventID(15);
  EXPECT_EQ(banner.Script().ID(), 15);
  EXPECT_EQ(banner.Script().Parameter().Count(), 0);
}

TEST(Banners, RecordRoundTripAndSizes) {
  TBanners banners(nullptr);
  TBanner *a = banners.Add();
  a->SetName("a");
  a->URL = "u";
  a->TypeData = TTypeData::tdBMP;
  a->Data.Bytes() = SaveBmp(jigsaw_test::RampPicture(30, 12), 24);
  a->Interval = 2500;
  a->SetEventID(11);
  a->UpdateSize();
  EXPECT_EQ(a->Width(), 30);
  TBanner *b = banners.Add();
  b->Data.Bytes() = TestJpeg(8, 40);
  b->UpdateSize();
  EXPECT_NE(a->ID, b->ID);
  EXPECT_EQ(banners.FindByID(b->ID), b);
  EXPECT_EQ(banners.Items(2), nullptr);

  TMemoryStream s;
  a->SaveToStream(s);
  // The tag takes 2 bytes and the length 4, and LoadFromStream expects to start at the ID behind
  // them. Ending at Size shows that it reads the record to its last byte.
  s.SetPosition(6); // past tag and length
  TBanner back(nullptr);
  back.LoadFromStream(s);
  EXPECT_EQ(s.Position(), s.Size());
  EXPECT_EQ(back.ID, a->ID);
  EXPECT_EQ(back.Name(), "a");
  EXPECT_EQ(back.Interval, 2500);
  EXPECT_EQ(back.TypeData, TTypeData::tdBMP);
  EXPECT_EQ(back.Width(), 30);
  EXPECT_EQ(back.Height(), 12);
  EXPECT_EQ(back.Script().Parameter().Count(), 1);

  TBannerContainer container(nullptr, &banners);
  container.Add(a);
  container.Add(b);
  // The larger side wins on both axes: max(30, 8) = 30 and max(12, 40) = 40.
  EXPECT_EQ(container.Width(), 30);
  EXPECT_EQ(container.Height(), 40);
  // With no collection to refer to, the copy needs banners of its own, which keep their IDs.
  TBannerContainer copy(nullptr, nullptr);
  copy.Assign(container);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_NE(copy.Items(0), a) << "the copy owns its own banners";
  EXPECT_EQ(copy.Items(0)->ID, a->ID);
  EXPECT_EQ(copy.Height(), 40);

  TBanners other(nullptr);
  other.Assign(banners);
  ASSERT_EQ(other.Count(), 2);
  EXPECT_EQ(other.Items(1)->Data.Bytes(), b->Data.Bytes());
}

TEST(Banners, PictureThatDoesNotDecodeRaisesFromTheReader) {
  TBanner banner(nullptr);
  banner.Data.Bytes() = {1, 2, 3};
  TMemoryStream s;
  banner.SaveToStream(s);
  s.SetPosition(6);
  TBanner back(nullptr);
  // Saving does not look at the picture, so the three stray bytes are written; decoding them on
  // reading is what raises.
  EXPECT_THROW(back.LoadFromStream(s), EInvalidGraphic);
}

} // namespace
