/*
 * Turns a project's skin records into plain data for a skinned window, without drawing to a
 * screen. SkinForIndex picks the record; the other functions take it, or a picture, and work out
 * layout, shape, buttons and clock areas. CreateTimerDisplays also needs the window background as
 * a bitmap, because transparent clocks copy their pixels from it. Results own their bitmaps and
 * script copies, and no state is kept between calls.
 */
#include "uPzSkinWindow.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "uJigsawProject.h"
#include "uPzBmpCodec.h"
#include "uScriptAction.h"

TRect RecordBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  const auto edge = [](int32_t from, int32_t size) {
    // The sum is made in 64 bits because 32 could overflow: left 2147483000 with width 1000 gives
    // 2147484000, clamped to 2147483647. A negative size counts as 0, so the edge falls on its
    // start.
    const int64_t e = int64_t(from) + std::max<int64_t>(size, 0);
    return int(std::min<int64_t>(e, INT32_MAX));
  };
  return {left, top, edge(left, width), edge(top, height)};
}

const TSkinRec *SkinForIndex(const TJigsawProject2 &project, int32_t index) {
  if (project.Skins.empty())
    return nullptr;
  const TSkinRec *skin = index >= 0 && size_t(index) < project.Skins.size() ? project.Skins[size_t(index)].get()
                                                                             : project.Skins.front().get();
  // The style test also covers the fallback: a bad index with a first record of another style
  // gives null, and no later record is tried.
  return skin->WindowStyle == kSkinnedWindowStyle ? skin : nullptr;
}

TSkinLayoutInfo SkinLayoutInfo(const TSkinRec &skin) {
  TSkinLayoutInfo info;
  info.ID = skin.ID;
  if (skin.AreaWidth != 0 && skin.AreaHeight != 0)
    info.PlayingArea = RecordBounds(skin.AreaLeft, skin.AreaTop, skin.AreaWidth, skin.AreaHeight);
  return info;
}

TBitmap32 DecodeSkinPicture(const TSkinRec &skin) {
  TBitmap32 picture;
  if (!skin.Bitmap.Bytes().empty())
    LoadBmp(skin.Bitmap.Bytes(), picture);
  return picture;
}

std::vector<TRowRun> NonBlackRuns(const TBitmap32 &picture) {
  std::vector<TRowRun> runs;
  for (int y = 0; y < picture.Height(); ++y) {
    const TColor32 *row = picture.ScanLine(y);
    int x = 0;
    while (x < picture.Width()) {
      while (x < picture.Width() && (row[x] & 0x00FFFFFFu) == 0)
        ++x;
      const int left = x;
      while (x < picture.Width() && (row[x] & 0x00FFFFFFu) != 0)
        ++x;
      // A row ending in black leaves left at the width, and this test keeps that empty run out.
      // The pixels black, red, red, black give the one run {y, 1, 3}.
      if (x > left)
        runs.push_back({y, left, x});
    }
  }
  return runs;
}

bool IsDirectSkinCommand(int32_t command) {
  return command == 1 || command == 9 || command == 14 || command == 15 || command == 23;
}

TBitmap32 SkinButtonPicture(const TMemoryStream &block, int32_t width, int32_t height) {
  TBitmap32 picture;
  if (width <= 0 || height <= 0)
    return picture;
  // This cannot wrap: even two sides of 2147483647 give a product below 2 to the 64th.
  const uint64_t bytes = uint64_t(width) * uint64_t(height) * 4;
  // The size check comes before any allocation: a block shorter than the size says has
  // no picture.
  if (bytes > block.Bytes().size())
    return picture;
  picture.SetSize(width, height);
  std::memcpy(picture.Bits(), block.Bytes().data(), size_t(bytes));
  return picture;
}

std::vector<TSkinButtonItem> SkinButtonItems(const TJigsawProject2 &project, const TSkinRec &skin) {
  std::vector<TSkinButtonItem> items;
  // The project's list is the outer loop and so sets the order; an ID the skin lists twice makes
  // two items, each with its own bitmaps and script.
  for (const auto &rec : project.SkinButtons) {
    for (uint32_t id : skin.ButtonIDs) {
      if (id != rec->ID)
        continue;
      TSkinButtonItem item;
      item.ButtonID = rec->ID;
      item.Command = rec->Command;
      item.Bounds = RecordBounds(rec->Left, rec->Top, rec->Width, rec->Height);
      item.Normal = SkinButtonPicture(rec->ImageNormal, rec->Width, rec->Height);
      item.Hover = SkinButtonPicture(rec->ImageUp, rec->Width, rec->Height);
      item.Pressed = SkinButtonPicture(rec->ImageDown, rec->Width, rec->Height);
      for (const auto &script : project.ButtonScripts) {
        if (script->ButtonID != rec->ID)
          continue;
        item.Script = std::make_unique<TScriptItem>(nullptr);
        item.Script->Assign(*script->Script);
        // Set after Assign, so the copy carries the button's command whatever ID the source script
        // has.
        item.Script->SetID(rec->Command);
        break;
      }
      items.push_back(std::move(item));
    }
  }
  return items;
}

std::vector<TTimerDisplay> CreateTimerDisplays(const TJigsawProject2 &project, const TSkinRec &skin,
                                               const TBitmap32 &background) {
  std::vector<TTimerDisplay> displays;
  for (const auto &label : project.Labels) {
    if (label->SkinID != skin.ID)
      continue;
    TTimerDisplay d;
    d.ID = label->ID;
    d.Area = RecordBounds(label->Left, label->Top, label->Width, label->Height);
    d.Font = label->Font;
    d.Color = ColorToRGB(label->Color);
    d.Transparent = label->Transparent != 0;
    // Only the part on the background can ever be seen; it also bounds the bitmap by the
    // background's size whatever size the label claims.
    d.Place = IntersectRect(d.Area, background.BoundsRect());
    // A label wholly outside the background keeps an empty Bitmap but still gets its entry.
    if (!d.Place.IsEmpty()) {
      d.Bitmap.SetSize(d.Place.Width(), d.Place.Height());
      if (d.Transparent) {
        // Copied row by row, since rows of the two bitmaps can differ in length; Place lies within
        // the background, so the source pixels exist.
        for (int y = 0; y < d.Place.Height(); ++y)
          std::memcpy(d.Bitmap.ScanLine(y), background.ScanLine(d.Place.Top + y) + d.Place.Left,
                      size_t(d.Place.Width()) * sizeof(TColor32));
      } else
        d.Bitmap.Clear(Color32(d.Color));
    }
    displays.push_back(std::move(d));
  }
  return displays;
}
