#pragma once

// Banner pictures and their containers, as a project carries them. The switchers that
// show them belong to the main window.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "uPzClasses.h"
#include "uPzStreams.h"
#include "uScriptAction.h"

class TBanners;

/// Kind of a banner's picture.
enum class TTypeData : uint8_t { tdJPG = 0, tdBMP = 1 };

inline constexpr uint16_t kBannerTag = 7888;
inline constexpr uint16_t kBannerContainerTag = 7889;
/// The command that has the shell open its text parameter.
inline constexpr int32_t kOpenLinkCommand = 11;

/// A banner picture with its display time, link text and click script.
class TBanner : public TComponent {
public:
  explicit TBanner(TComponent *owner);

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  uint32_t ID = 0;
  TMemoryStream Data;
  TTypeData TypeData = TTypeData::tdJPG;
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Interval = 0; ///< milliseconds before the next banner
  std::string URL;

  int32_t EventID() const { return FEventID; }
  /// Also the script's ID; for the open-link command the script gets URL as its text
  /// parameter.
  void SetEventID(int32_t value);
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  TScriptItem &Script() const { return *FScript; }

  /// Decodes Data by TypeData for Width and Height; empty Data gives 0 x 0. Raises
  /// EInvalidGraphic for a picture that does not decode.
  void UpdateSize();

  /// Copies every field, the picture data and the script, then works out the size.
  void Assign(const TPersistent &source) override;

  /// Reads the record body that follows the tag and length; raises EReadError for a
  /// short stream and EInvalidGraphic for a picture that does not decode.
  void LoadFromStream(TStream &stream);
  /// Writes the whole record, tag and length included.
  void SaveToStream(TStream &stream) const;

private:
  int32_t FEventID = 0;
  int32_t FWidth = 0;
  int32_t FHeight = 0;
  std::unique_ptr<TScriptItem> FScript;
};

/// An owned, ordered list of banners.
class TBanners : public TComponent {
public:
  explicit TBanners(TComponent *owner) : TComponent(owner) {}

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  /// A new banner owned by the list, with an ID not yet used in it.
  TBanner *Add();
  /// A new banner owned by the list, with ID 0, for a reader that sets the ID.
  TBanner *Append();
  /// The banner of that ID, or null.
  TBanner *FindByID(uint32_t id) const;
  /// The banner at index, or null outside the list.
  TBanner *Items(int index) const;
  int Count() const { return int(FItems.size()); }
  void Clear() { FItems.clear(); }
  /// Replaces the banners with copies of another list's.
  void Assign(const TPersistent &source) override;

private:
  std::vector<std::unique_ptr<TBanner>> FItems;
};

/// A group of banners shown in turn at one place of one skin. The banners are references
/// into Banners, except copies made by Assign, which the container owns.
class TBannerContainer : public TComponent {
public:
  TBannerContainer(TComponent *owner, TBanners *banners);

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  uint32_t ID = 0;
  uint32_t SkinID = 0;
  int32_t Left = 0;
  int32_t Top = 0;

  TBanners *Banners() const { return FBanners; }
  int Count() const { return int(FItems.size()); }
  /// The banner at index, or null outside the list.
  TBanner *Items(int index) const;
  void Add(TBanner *banner) { FItems.push_back(banner); }
  void Clear();
  /// The largest Width and Height among the banners.
  int32_t Width() const;
  int32_t Height() const;

  /// Copies the fields and makes copies of the banners, owned by this container.
  void Assign(const TPersistent &source) override;

  /// Reads the record body that follows the tag and length, resolving banner IDs in
  /// Banners (or in index, which maps each ID to its first banner); an ID that names no
  /// banner is dropped.
  void LoadFromStream(TStream &stream, const std::unordered_map<uint32_t, TBanner *> *index = nullptr);
  /// Writes the whole record, tag and length included.
  void SaveToStream(TStream &stream) const;

private:
  TBanners *FBanners;
  std::vector<TBanner *> FItems;
  std::vector<std::unique_ptr<TBanner>> FOwned;
};

/// The banner containers of a project; every container shares the manager's Banners.
class TBannerContainerManager : public TComponent {
public:
  TBannerContainerManager(TComponent *owner, TBanners *banners)
      : TComponent(owner), FBanners(banners) {}

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  /// A new container with an ID not yet used among the containers.
  TBannerContainer *Add();
  /// A new container with ID 0, for a reader that sets the ID.
  TBannerContainer *Append();
  TBannerContainer *Items(int index) const;
  int Count() const { return int(FItems.size()); }
  void Clear() { FItems.clear(); }
  TBanners *Banners() const { return FBanners; }

private:
  TBanners *FBanners;
  std::vector<std::unique_ptr<TBannerContainer>> FItems;
};
