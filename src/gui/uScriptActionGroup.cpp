/*
 * Builds and maintains a two-level tree, groups owning actions and actions owning scripts, and
 * saves, loads and runs it. Children are components owned by their parent, which also keeps an
 * ordered list of pointers to them. The two must stay in step: the delete methods unlist a child
 * before destroying it, and Notification unlists children destroyed elsewhere. Streams nest the
 * same way, each child being saved to a memory block that becomes one chunk of its parent. Both
 * loaders add to the children already present, so a caller who wants a replacement clears first.
 */
#include "uScriptActionGroup.h"

#include <algorithm>

#include "uPzRandom.h"
#include "uPzStreamFunc.h"
#include "uScriptChunks.h"

using namespace ScriptChunks;

namespace {
constexpr uint32_t kActionMagic = 0x00AEEAEE;
constexpr uint32_t kActionCaption = 0x00AEEAED;
constexpr uint32_t kActionScript = 0x00AEEAEF;
constexpr uint32_t kActionEnd = 0x00AEEAE0;
constexpr uint32_t kGroupMagic = 0x00CEECEE;
constexpr uint32_t kGroupAction = 0x00CEECEF;
constexpr uint32_t kGroupCaption = 0x00CEECED;
constexpr uint32_t kGroupEnd = 0x00CEECE0;

// Runs during static initialisation, so both classes are registered as a side effect of setting
// this constant.
const bool kRegistered = [] {
  RegisterClass(TActionItem::StaticClassInfo());
  RegisterClass(TActionGroup::StaticClassInfo());
  return true;
}();

[[noreturn]] void IndexError(int index) {
  throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

// Stored as a 32-bit byte count, then the bytes without a terminator: "Run" takes 4 + 3 = 7 bytes.
void WriteCaption(const std::string &caption, TStream &stream) {
  WriteU32(uint32_t(caption.size()), stream);
  stream.WriteBuffer(caption.data(), int64_t(caption.size()));
}

std::string ReadCaption(TStream &stream) {
  return StreamFunc().ReadChars(stream, int64_t(ReadU32(stream)));
}
} // namespace

// ---- TActionItem ----

const TPzClassInfo &TActionItem::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TActionItem, TComponent>(
      "TActionItem",
      {PzInteger<&TActionItem::ID>("ID"),
       PzString<&TActionItem::Caption, &TActionItem::SetCaption>("Caption"),
       PzInteger<&TActionItem::ScriptCount>("ScriptCount"),
       PzReference<&TActionItem::ActionGroup, &TActionItem::SetActionGroup>("ActionGroup")});
  return info;
}

TActionItem::TActionItem(TComponent *owner) : TComponent(owner) {}

// Scripts are deleted here, while FScripts still exists; the base destructor runs only after that
// vector is gone.
TActionItem::~TActionItem() { ClearScripts(); }

void TActionItem::SetActionGroup(TActionGroup *group) {
  if (!FActionGroup && group)
    FID = group->NewActionID();
  FActionGroup = group;
}

TScriptItem *TActionItem::AddScript() {
  auto *script = new TScriptItem(this);
  script->SetActionOwner(this);
  FScripts.push_back(script);
  return script;
}

TScriptItem *TActionItem::Scripts(int index) const {
  if (index < 0 || index >= ScriptCount())
    IndexError(index);
  return FScripts[size_t(index)];
}

void TActionItem::DeleteScript(int index) {
  TScriptItem *script = Scripts(index);
  // The pointer leaves the list before the delete, so a notification sent during destruction finds
  // nothing left to erase here.
  FScripts.erase(FScripts.begin() + index);
  delete script;
}

void TActionItem::ClearScripts() {
  while (!FScripts.empty())
    DeleteScript(ScriptCount() - 1);
}

void TActionItem::Assign(const TPersistent &source) {
  if (const auto *other = dynamic_cast<const TActionItem *>(&source))
    other->AssignTo(*this);
  else
    TComponent::Assign(source);
}

void TActionItem::AssignTo(TPersistent &dest) const {
  auto *target = dynamic_cast<TActionItem *>(&dest);
  if (!target) {
    TComponent::AssignTo(dest);
    return;
  }
  // Copying an action onto itself would otherwise clear the very scripts about to be copied.
  if (target == this)
    return;
  target->ClearScripts();
  for (const TScriptItem *script : FScripts)
    target->AddScript()->Assign(*script);
  target->FCaption = FCaption;
}

void TActionItem::SaveToStream(TStream &stream) const {
  WriteU32(kActionMagic, stream);
  // The 8 counts the 4-byte ID and the 4-byte caption length: for the caption "Run" the chunk size
  // is 11.
  WriteChunkHeader(kActionCaption, uint32_t(FCaption.size()) + 8, stream);
  StreamFunc().WriteInteger(FID, stream);
  WriteCaption(FCaption, stream);
  for (const TScriptItem *script : FScripts) {
    // Saved to memory first, because the block's size has to precede its bytes. A 20-byte script
    // gives a chunk size of 24, the length field plus the block.
    TMemoryStream block;
    script->SaveToStream(block);
    WriteChunkHeader(kActionScript, uint32_t(block.Size()) + 4, stream);
    WriteU32(uint32_t(block.Size()), stream);
    WriteBlock(block, stream);
  }
  WriteChunkHeader(kActionEnd, 0, stream);
}

void TActionItem::LoadFromStream(TStream &stream) {
  if (ReadU32(stream) != kActionMagic)
    throw EActionItemErr("Invalid action item stream.");
  uint32_t tag, size;
  // Known tags are read by their own length fields and do not consult size; it serves only to step
  // over unknown tags.
  for (ReadChunkHeader(stream, tag, size); tag != kActionEnd; ReadChunkHeader(stream, tag, size)) {
    if (tag == kActionCaption) {
      FID = StreamFunc().ReadInteger(stream);
      FCaption = ReadCaption(stream);
    } else if (tag == kActionScript) {
      // The inner ReadU32 runs before ReadBlock starts, so it takes the length field. The script
      // then loads from its own copy, and bytes it leaves unread do not shift the outer stream.
      TMemoryStream block = ReadBlock(stream, ReadU32(stream));
      AddScript()->LoadFromStream(block);
    } else {
      SkipChunk(stream, size);
    }
  }
}

void TActionItem::Notification(TComponent *component, TOperation operation) {
  TComponent::Notification(component, operation);
  // A script destroyed from outside leaves the list.
  if (operation == TOperation::opRemove)
    std::erase(FScripts, component);
}

void TActionItem::Execute() {
  // A script may change the list it belongs to; run what was there at the start.
  const std::vector<TScriptItem *> scripts = FScripts;
  // Each script is looked up again because an earlier one may have deleted it. With A, B, C
  // listed, if A deletes B and adds D, then A and C run and D waits for the next Execute.
  for (TScriptItem *script : scripts)
    if (std::find(FScripts.begin(), FScripts.end(), script) != FScripts.end())
      script->Execute();
}

// ---- TActionGroup ----

const TPzClassInfo &TActionGroup::StaticClassInfo() {
  static const TPzClassInfo info = PzClassInfo<TActionGroup, TComponent>(
      "TActionGroup",
      {PzInteger<&TActionGroup::ActionCount>("ActionCount"),
       PzString<&TActionGroup::Caption, &TActionGroup::SetCaption>("Caption")});
  return info;
}

TActionGroup::TActionGroup(TComponent *owner) : TComponent(owner) {}

TActionGroup::~TActionGroup() { Clear(); }

int32_t TActionGroup::NewActionID() const {
  for (;;) {
    // Draws again until no listed action has the number.
    const int32_t id = Random(2147483647);
    if (std::none_of(FActions.begin(), FActions.end(),
                     [id](const TActionItem *a) { return a->ID() == id; }))
      return id;
  }
}

TActionItem *TActionGroup::AddAction() {
  auto *action = new TActionItem(this);
  // Joins the group before being listed, so NewActionID compares the draw with the other actions
  // only.
  action->SetActionGroup(this);
  FActions.push_back(action);
  return action;
}

TActionItem *TActionGroup::Actions(int index) const {
  if (index < 0 || index >= ActionCount())
    IndexError(index);
  return FActions[size_t(index)];
}

void TActionGroup::DeleteAction(int index) {
  TActionItem *action = Actions(index);
  FActions.erase(FActions.begin() + index);
  delete action;
}

void TActionGroup::Clear() {
  while (!FActions.empty())
    DeleteAction(ActionCount() - 1);
}

void TActionGroup::Notification(TComponent *component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == TOperation::opRemove)
    std::erase(FActions, component);
}

void TActionGroup::SaveToStream(TStream &stream) const {
  WriteU32(kGroupMagic, stream);
  for (const TActionItem *action : FActions) {
    TMemoryStream block;
    action->SaveToStream(block);
    WriteChunkHeader(kGroupAction, uint32_t(block.Size()) + 4, stream);
    WriteU32(uint32_t(block.Size()), stream);
    WriteBlock(block, stream);
  }
  // The caption follows the actions here, while an action writes its caption first; the loaders
  // accept the chunks in either order.
  WriteChunkHeader(kGroupCaption, uint32_t(FCaption.size()) + 4, stream);
  WriteCaption(FCaption, stream);
  WriteChunkHeader(kGroupEnd, 0, stream);
}

void TActionGroup::LoadFromStream(TStream &stream) {
  if (ReadU32(stream) != kGroupMagic)
    return;
  uint32_t tag, size;
  for (ReadChunkHeader(stream, tag, size); tag != kGroupEnd; ReadChunkHeader(stream, tag, size)) {
    if (tag == kGroupAction) {
      TMemoryStream block = ReadBlock(stream, ReadU32(stream));
      // AddAction draws an ID, which the stored one replaces when the caption chunk is read.
      AddAction()->LoadFromStream(block);
    } else if (tag == kGroupCaption) {
      FCaption = ReadCaption(stream);
    } else {
      SkipChunk(stream, size);
    }
  }
}
