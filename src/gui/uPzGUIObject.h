#pragma once

#include <memory>
#include <string>
#include <vector>

#include "uPzClasses.h"

/// A node of the game-GUI tree. A node owns its children, listed in z-order (index 0 is
/// the topmost: painted last, hit-tested first).
///
/// Objects are made with NewGUI<T>(parent), which runs the InitObject chain once the
/// object is complete, and freed with Free(), which runs the destruction steps (children
/// first, then DoneObject, then leaving the parent) while the object is still complete.
class TPzGUIObject : public TPersistent {
protected:
  /// Only NewGUI makes objects.
  struct TCreateKey {
    explicit TCreateKey() = default;
  };

public:
  /// Joins parent's children (parent's ChildAdded runs); InitObject runs afterwards.
  TPzGUIObject(TCreateKey, TPzGUIObject *parent);
  TPzGUIObject(const TPzGUIObject &) = delete;
  TPzGUIObject &operator=(const TPzGUIObject &) = delete;

  static const TPzClassInfo &StaticClassInfo();
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  /// Makes an object of class T under parent and runs its InitObject; when InitObject
  /// raises, the object is freed again and the error passes on.
  template <class T> static T *Create(TPzGUIObject *parent) {
    T *object = new T(TCreateKey{}, parent);
    try {
      object->InitObject();
    } catch (...) {
      object->Free();
      throw;
    }
    return object;
  }

  /// Destroys the object: ClearChildren, DoneObject, leaving the parent unless the
  /// parent is the one freeing it.
  void Free();

  TPzGUIObject *Parent() const { return FParent; }
  const std::string &Name() const { return FName; }
  void SetName(const std::string &name) { FName = name; }
  bool Destroying() const { return FDestroying; }

  int ChildCount() const { return int(FChildren.size()); }
  /// Null for an index outside 0 .. ChildCount - 1.
  TPzGUIObject *GetChild(int index) const;
  /// First index holding child, -1 when absent.
  int IndexOfChild(const TPzGUIObject *child) const;
  /// Appends child (ChildAdded runs) unless it is already listed; answers its index.
  int AddChild(TPzGUIObject *child);
  /// DeleteChild, then ChildRemoved, when child is listed.
  void RemoveChild(TPzGUIObject *child);
  /// Takes the entry out of the list without freeing it; out of range does nothing.
  void DeleteChild(int index);
  /// Frees every child (marked Destroying, so it does not leave the list itself), then
  /// empties the list. ChildRemoved does not run.
  void ClearChildren();

  // Hooks, in this order.
  virtual void ChildAdded(int index, TPzGUIObject *child);
  virtual void ChildRemoved(int index, TPzGUIObject *child);
  /// The child at index moves to index 0; those before it move down by one.
  virtual void MoveChildToFront(int index);
  /// The child at index moves to the end.
  virtual void MoveChildToBack(int index);
  /// Runs once the object is complete and listed at its parent.
  virtual void InitObject();
  /// Runs while the object is destroyed, after its children are gone.
  virtual void DoneObject();

protected:
  ~TPzGUIObject() override;
  /// The destruction steps; an override calls the inherited steps and may add its own.
  virtual void BeforeDestruction();

private:
  TPzGUIObject *FParent;
  std::string FName;
  std::vector<TPzGUIObject *> FChildren;
  bool FDestroying = false;
};

/// Makes a GUI object of class T under parent (see TPzGUIObject).
template <class T> T *NewGUI(TPzGUIObject *parent) { return TPzGUIObject::Create<T>(parent); }

/// Frees a GUI object through Free (for owners of parentless roots).
struct TPzGUIFree {
  void operator()(TPzGUIObject *object) const {
    if (object)
      object->Free();
  }
};
template <class T> using TPzGUIPtr = std::unique_ptr<T, TPzGUIFree>;
