// Reading XML of published properties from any bytes into an object with every kind of
// property, an animation class and an owning list.
#include "uPzBGVClass.h"
#include "uPzBitmap32.h"
#include "uPzComponent.h"
#include "uPzObject.h"
#include "uPzPersistentList.h"
#include "uPzProjectReflection.h"
#include "uPzZLib.h"

namespace {
// A small property holder that serves both as the type of the project's Child and as a class
// registered below, so input that names it can find a class.
class TFuzzEntry : public TPzObject {
public:
  static const TPzClassInfo &StaticClassInfo() {
    // A function-local static is built at the first call. That matters here because kRegistered
    // calls this during static initialization, before any fixed order between objects could be
    // relied on.
    static const TPzClassInfo info = PzClassInfo<TFuzzEntry, TPzObject>(
        "TFuzzEntry", {PzInteger<&TFuzzEntry::Value, &TFuzzEntry::Value>("Value"),
                       PzString<&TFuzzEntry::Text, &TFuzzEntry::Text>("Text")});
    return info;
  }
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }
  int32_t Value = 0;
  std::string Text;
};

class TFuzzList : public TPzPersistentList {
public:
  TFuzzList() : TPzPersistentList(true) {}
  static const TPzClassInfo &StaticClassInfo() {
    static const TPzClassInfo info = PzClassInfo<TFuzzList, TPzPersistentList>("TFuzzList");
    return info;
  }
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }
};

// Shared by the enumeration Kind and the set Flags. Kind starts at 0, the position of fzA.
constexpr std::string_view kNames[] = {"fzA", "fzB", "fzC"};

class TFuzzProject : public TPzComponent {
public:
  using TPzComponent::TPzComponent;
  static const TPzClassInfo &StaticClassInfo() {
    using P = TFuzzProject;
    static const TPzClassInfo info = PzClassInfo<P, TPzComponent>(
        "TFuzzProject",
        {PzEnum<&P::Kind, &P::Kind>("Kind", kNames), PzSet<&P::Flags, &P::Flags>("Flags", kNames),
         PzBoolean<&P::On, &P::On>("On"), PzObject<&P::Splash2>("Splash2"),
         PzObject<&P::Language>("Language"), PzBitmap<&P::Picture>("Picture"),
         PzStream<&P::Raw>("Raw"), PzObject<&P::Entries>("Entries"),
         PzObject<&P::Child, &P::Child>("Child")});
    return info;
  }
  const TPzClassInfo &ClassInfo() const override { return StaticClassInfo(); }

  uint8_t Kind = 0;
  uint8_t Flags = 0;
  bool On = false;
  TPzBGVClass Splash2{nullptr};
  TStringList Language;
  TBitmap32 Picture;
  TMemoryStream Raw;
  TFuzzList Entries;
  // Starts null, unlike the objects above, which are held by value and exist before any input is
  // read. Whatever it comes to hold is freed with the project.
  std::unique_ptr<TFuzzEntry> Child;
};

// The value itself is not used: initializing it runs the registrations once, before the first
// input. TFuzzProject needs none, as the entry point constructs it directly.
const bool kRegistered = [] {
  RegisterClass(TFuzzEntry::StaticClassInfo());
  RegisterClass(TFuzzList::StaticClassInfo());
  return true;
}();
} // namespace

// A new project is made for each input, so property values never carry over to the next one. A
// load that ends in one of the caught errors may leave the project partly filled, and it is still
// written out; any other exception escapes and counts as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  TFuzzProject project(nullptr);
  TPzProjectReflection reflection;
  TMemoryStream s(std::vector<uint8_t>(data, data + size));
  try {
    reflection.LoadFromStream(s, project);
  } catch (const EReadError &) {
  } catch (const EZLibError &) {
  } catch (const EInvalidGraphic &) {
  } catch (const EClassNotFound &) {
  } catch (const EPropertyConvertError &) {
  }
  // What was read must write out again.
  TMemoryStream out;
  // Stands outside the try block, so an exception while writing ends the run.
  reflection.SaveToStream(out, project);
  return 0;
}
